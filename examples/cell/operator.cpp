// The operator's program: it puts the cell through its paces, tells what happens, and checks each step.
//
// It is written with the wrapper classes. Being a script, it turns the loop itself while it waits for an
// answer; an application would do its work in the callbacks. run.sh takes two cues from the story.
#include <vek/application/vekapp.h>
#include <vek/interfaces/wrappers/iactivator.h>
#include <vek/interfaces/wrappers/iapplctrl.h>
#include <vek/interfaces/wrappers/iconfig.h>
#include <vek/interfaces/wrappers/imotor.h>
#include <vek/interfaces/wrappers/inotify.h>
#include <vek/os/loop.h>

#include "answers.h"
#include "parts.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <stdexcept>

using namespace vek;

// Plays one shift against a running vision and motion application, and turns the first unmet
// expectation into an exception that main reports. A request goes through Client::answer, which
// sends it and turns the loop until cbRespond fills result. Findings and Axis gather what arrives
// unasked, and inspect_part compares that with cell::part_offsets. The broker must have answered
// before an Operator is built, since its clients attach as they are constructed.
VEK_RECORD(NewThreshold, {"Value", "int32"});

namespace {

constexpr std::chrono::seconds patience{60};

/// The story goes to standard error, since standard output is the library's log.
[[gnu::format(printf, 1, 2)]] void tell(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// The expectation is printed after "expected that", so it must read as a clause, such as "the
// kernel starts".
void require(bool holds, const char* expectation)
{
    if (!holds)
        throw std::runtime_error(expectation);
}

/// Turns the loop until the condition holds.
void wait_for(const char* expectation, auto condition)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is tested before the first turn, so one that already holds costs no wait. An
    // error from the loop ends the wait just as a missed deadline does.
    while (!condition())
        require(loop_turn(100) >= 0 && std::chrono::steady_clock::now() < deadline, expectation);
}

/// A client of one server, whose requests can be waited for.
template <class Wrapper, class Handler>
struct Client : Handler {
    explicit Client(const Str& server) { require(port.attach(server) == 0, "the broker takes a client"); }

    bool open() const { return port.context.open; }

    /// Issues a request, and gives the server's answer.
    template <class Port, class... Parameters>
    int16_t answer(const char* expectation, int (*request)(const Port*, void*, Parameters...),
                   std::type_identity_t<Parameters>... arguments)
    {
        wait_for(expectation, [&] { return open(); });
        // An answer left from the request before would end the wait below at once, so it is
        // cleared before the new request goes out.
        result.reset();
        // Port is deduced from the request alone and the cast is unchecked, so the request must
        // belong to the interface that Wrapper serves.
        require(request(static_cast<const Port*>(port.context.port), &port, arguments...) == 0, expectation);
        // A port that closes ends the wait too, so a lost server is noticed before the deadline;
        // the next line then fails for want of a result.
        wait_for(expectation, [&] { return result || !open(); });
        require(result.has_value(), expectation);
        return *result;
    }

    /// Issues a request, which must succeed.
    template <class Port, class... Parameters>
    void ask(const char* expectation, int (*request)(const Port*, void*, Parameters...),
             std::type_identity_t<Parameters>... arguments)
    {
        require(answer(expectation, request, arguments...) == 0, expectation);
    }

    void cbRespond(void*, int16_t answer) override { result = answer; }

    std::optional<int16_t> result;
    Wrapper port{this};
};

struct Trigger : Client<IActivatorCnctSrb, IActivatorCnctHnd> {
    using Client::Client;

    /// While vision has a pattern to go by.
    bool enabled()
    {
        bool32 enabled = false;
        // A failed call counts as not enabled.
        return iactivator_getEnable(port.iactivatorPort, &port, &enabled) == 0 && enabled;
    }
};

struct Findings : Client<INotifyCnctSrb, INotifyCnctHnd> {
    using Client::Client;

    void cbInfo(void*) override
    {
        double score = 0;
        uint32_t area = 0;
        // The names must match the Finding record in vision.cpp. Offset and Spots go to members
        // because inspect_part checks them later; the other two are only told.
        if (mrcrd_read(inotify_getInfo(port.inotifyPort, &port), 0,
                       {{"Offset", &offset}, {"Score", &score}, {"Spots", &spots}, {"Area", &area}}) == 0)
            tell("  camera    offset (%+3.0f, %+3.0f), score %.2f; %u dark spots of %u pixels\n", offset.x,
                 offset.y, score, spots, area);
    }

    dpnt offset{};
    uint32_t spots = 0;
};

struct Axis : Client<IMotorCnctSrb, IMotorCnctHnd> {
    using Client::Client;

    // Counts position reports, not distance; inspect_part sets the count back to 0 for the next
    // part.
    void cbPosition(void*, double) override { ++steps; }

    double position()
    {
        double value = 0;
        imotor_getPosition(port.imotorPort, &port, &value);
        return value;
    }

    int steps = 0;
};

using Control = Client<IApplctrlCnctSrb, IApplctrlCnctHnd>;

class Operator {
public:
    Operator(const char* vision, const char* motion) : config_(vision), vision_(vision), motion_(motion) {}

    void run_shift()
    {
        wait_until_ready();
        const bool learnt = trigger_.enabled();
        if (!learnt)
            tell("  vision    has no pattern to go by (its log says why)\n");
        require(learnt, "vision learns its pattern");
        tell("Vision has learnt its pattern, and both axes are there.\n");
        inspect_part(cell::holes_per_part);
        inspect_part(cell::holes_per_part);

        // The stain's grey is 70, so this is 90, and from here on 4 dark spots are expected
        // instead of 3.
        constexpr int32_t threshold = cell::stain_grey + 20;
        tell("\nThe stain goes unseen. One transaction raises the threshold to %d.\n", threshold);
        set_threshold(threshold);
        inspect_part(cell::holes_per_part + 1);

        tell("\nNow the motion application is killed.\n");
        // Nothing here does the killing; the program only sees the ports close. Waiting for these
        // three keeps wait_until_ready from passing on one that has yet to close.
        wait_for("vision misses its axes", [&] { return !trigger_.open() && !x_.open() && !y_.open(); });
        tell("  vision    has lost its axes, and closes its ports\n");
        tell("The motion application is started again.\n");
        wait_until_ready();
        tell("  vision    is ready again, all by itself\n");
        inspect_part(cell::holes_per_part + 1);

        shut_down(vision_);
        shut_down(motion_);
        tell("\nBoth applications have been shut down.\n");
    }

private:
    void wait_until_ready()
    {
        wait_for("the cell becomes ready",
                 [&] { return trigger_.open() && findings_.open() && x_.open() && y_.open(); });
    }

    void inspect_part(uint32_t spots)
    {
        // The first call reads entry 0 and tells of part 1. There are four entries for the four
        // calls in run_shift, so a fifth call needs another entry. vision.cpp keeps its own count,
        // which must stay in step with this one.
        const lpnt truth = cell::part_offsets[parts_++];
        tell("\nPart %zu arrives, displaced by (%+d, %+d).\n", parts_, truth.x, truth.y);
        const int16_t answer = trigger_.answer("the part is inspected", iactivator_activate);
        if (answer == cell::no_pattern)
            tell("  vision    has no pattern to go by (its log says why)\n");
        else if (answer == cell::not_saved)
            tell("  vision    cannot write its picture of the part (its log says where)\n");
        require(answer == cell::inspected, "the part is inspected");
        tell("  table     moved to (%+3.0f, %+3.0f) in %d and %d steps\n", x_.position(), y_.position(),
             std::exchange(x_.steps, 0), std::exchange(y_.steps, 0));

        // The comparisons are exact, as the true offsets are whole numbers. vision.cpp sends its
        // findings before it moves the axes, and answers the trigger after both have arrived; the
        // checks rely on that order.
        require(findings_.offset.x == truth.x && findings_.offset.y == truth.y, "the offset is the true one");
        require(findings_.spots == spots, "every dark spot is found");
        // Part 1 lies at (7, -4), so the table must stand at (-7, 4).
        require(x_.position() == -truth.x && y_.position() == -truth.y, "the table corrects the offset");
    }

    void set_threshold(int32_t threshold)
    {
        Mrcrd selection;
        Mrcrd value;
        // Each record gets its shape before values are appended, and the chain stops at the first
        // failure.
        require(record_AttrSel.shape(&selection) == 0 && record_NewThreshold.shape(&value) == 0 &&
                    mrcrd_append(&selection, {{"Objct", Strpair("inspector", "camera")},
                                              {"Attr", Str("Threshold")}}) == 0 &&
                    mrcrd_append(&value, {{"Value", threshold}}) == 0,
                "there is memory for two records");

        // Each step is answered before the next is sent, and a refusal throws, so a threshold that
        // is not accepted is not committed.
        config_.ask("the transaction begins", iconfig_begin);
        config_.ask("the threshold is staged", iconfig_update, &selection, &value);
        config_.ask("the threshold is accepted", iconfig_prepare);
        config_.ask("the transaction is committed", iconfig_commit);
    }

    static void shut_down(Control& application)
    {
        application.ask("the application agrees to shut down", iapplctrl_shutdown);
        // The answer only grants the shutdown; the closed port shows that it has happened.
        wait_for("the application ends", [&] { return !application.open(); });
    }

    Trigger trigger_{"inspect"};
    Findings findings_{"results"};
    Axis x_{"x"};
    Axis y_{"y"};
    Client<IConfigCnctSrb, IConfigCnctHnd> config_;
    Control vision_;
    Control motion_;
    size_t parts_ = 0;
};

struct Application final : vekApp {
    void OnStartup(void*) override { started = true; }
    void OnShutdown(void*) override {}
    void OnExit(void*) override {}

    bool started = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        tell("usage: operator NAME BROKER VISION-APPLICATION MOTION-APPLICATION\n");
        return 2;
    }

    Application application;
    // Declared after application, so on both returns below it runs while application still exists.
    // The Operator is a temporary and is gone by then.
    const ScopeExit stop(kernel_abort);
    try {
        require(application.init(argv[1], "", "", nullptr, argv[2]) == 0, "the kernel starts");
        wait_for("the broker answers", [&] { return application.started; });
        Operator(argv[3], argv[4]).run_shift();
        return 0;
    } catch (const std::runtime_error& failure) {
        tell("FAILED: expected that %s\n", failure.what());
        return 1;
    }
}
