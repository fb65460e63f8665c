// Clients that ask again from every response keep their process's channel to the broker busy for good. The
// process must still serve its timers, its other descriptors and its signals meanwhile.

#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/kernel/platform.h>

#include <support/broker.h>
#include <support/client_kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace vek::test {
namespace {

/// Answers every request at once, inside the request.
struct Output : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return 0; }
    void setValue(void*, cltpctxt* client, double) override { cltpctxt_respond(client, 0); }

    IAnaoutAcptSrb port{this};
};

const ChildMain output_main("flood_output", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Output output;
    output.port.provide("output");
    svrp_open(output.port.ianaoutPort, &output.port);
    return platform_mainloop();
});

using Clock = std::chrono::steady_clock;

/// A timer that ticks every 10 ms for as long as it lives, and remembers how late a tick came at most.
class Ticker {
public:
    Ticker()
    {
        tmr_init(&timer_, this, [](void* context, tmr* timer) {
            auto* self = static_cast<Ticker*>(context);
            self->longest_ = std::max(self->longest_, Clock::now() - self->due_);
            self->due_ = Clock::now() + std::chrono::milliseconds(timer->period);
            kernel_timer_arm(timer);
        });
        timer_.period = 10;
        due_ = Clock::now() + std::chrono::milliseconds(timer_.period);
        kernel_timer_arm(&timer_);
    }

    ~Ticker() { tmr_term(&timer_); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    long long longest_ms() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count();
    }

private:
    tmr timer_;
    Clock::time_point due_;
    Clock::duration longest_{};
};

/// Echoes standard input, line by line, until it ends or the kernel stops.
void echo_input()
{
    while (const std::optional<std::string> line = read_input_line())
        std::printf("read %s\n", line->c_str());
}

/// A flood that never ended would keep a failing test waiting for good.
Clock::time_point flood_ends;

/// Works a while on every response and asks again, until the flood ends. Since the server answers quicker
/// than its clients take the answers, some always wait in the broker.
struct Asker : IAnaoutCnctHnd {
    void ask() { ianaout_setValue(port.ianaoutPort, &port, 1); }

    void cbRespond(void*, int16_t) override
    {
        if (++responses == 300)
            std::puts("flooding");
        const auto worked = Clock::now() + std::chrono::microseconds(500);
        while (Clock::now() < worked) {
        }
        if (worked < flood_ends)
            ask();
    }

    static inline int responses = 0;
    IAnaoutCnctSrb port{this};
};

/// Floods the output with several clients until its kernel stops, or for 10 s at most, and echoes what it
/// reads meanwhile. A timer ticks all the while, and at the end the process says how late a tick came at
/// most.
const ChildMain flood_main("flood", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    std::deque<Asker> askers(std::stoul(arguments[1]));
    for (Asker& asker : askers)
        asker.port.attach("output");
    if (!run_until([&] { return std::ranges::all_of(askers, [](Asker& a) { return a.port.context.open; }); }))
        return 2;

    const Ticker ticker;

    flood_ends = Clock::now() + std::chrono::seconds(10);
    for (Asker& asker : askers)
        asker.ask();

    echo_input();
    std::printf("ticks waited %lld ms at most, the flood %s\n", ticker.longest_ms(),
                Clock::now() < flood_ends ? "going on" : "over");
    return 0;
});

/// Has the flooded process echo a line and end on SIGTERM, each soon, and its ticks be no more than a second
/// late. Gives its last line, which tells of the ticks.
std::string expect_served(Process& flood)
{
    constexpr auto soon = std::chrono::seconds(2);
    flood.write_line("hello");
    EXPECT_TRUE(flood.wait_for_line("read hello", soon)) << "its standard input waited";
    flood.signal(SIGTERM);
    EXPECT_EQ(flood.wait(soon), 0) << "it did not end";

    const std::string text = flood.output();
    const size_t at = text.rfind("ticks waited");
    long long waited = -1;
    EXPECT_TRUE(at != std::string::npos &&
                std::sscanf(text.c_str() + at, "ticks waited %lld ms at most", &waited) == 1)
        << text.substr(text.size() - std::min<size_t>(text.size(), 2000));
    EXPECT_LT(waited, 1000) << "the timer waited";
    return at == std::string::npos ? "" : text.substr(at);
}

TEST(Flood, AProcessWhoseClientsAskAgainFromEveryResponseServesItsLoop)
{
    Broker broker;
    Process output(output_main, {broker.name()});
    Process flood(flood_main, {broker.name(), "32"});
    ASSERT_TRUE(flood.wait_for_line("flooding")) << flood.output();

    const std::string last = expect_served(flood);
    char state[16] = {};
    ASSERT_EQ(std::sscanf(last.c_str(), "ticks waited %*d ms at most, the flood %15s", state), 1) << last;
    EXPECT_STREQ(state, "going") << "the flood ended before the process heard the signal";
}

/// Once it has read a line, emits a new value every 100 us, from a kernel event that raises itself again, for
/// as long as it lives. Its clients take longer than that over each, but the broker has time to spare.
struct Emitter : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return value; }
    void setValue(void*, cltpctxt* client, double) override { cltpctxt_respond(client, 0); }

    void emit()
    {
        if (Clock::now() >= next) {
            next = Clock::now() + std::chrono::microseconds(100);
            ++value;
            ianaout_cbValue(port.ianaoutPort, &port, nullptr);
        }
        kernel_event_trigger(this, &event);
    }

    Clock::time_point next;
    double value = 0;
    cbrec event{this, adapt<&Emitter::emit>};
    IAnaoutAcptSrb port{this};
};

const ChildMain emitter_main("flood_emitter", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Emitter emitter;
    emitter.port.provide("values");
    svrp_open(emitter.port.ianaoutPort, &emitter.port);
    if (!read_input_line())
        return 2;
    emitter.emit();
    return platform_mainloop();
});

/// Works a while on every value that the emitter sends.
struct Listener : IAnaoutCnctHnd {
    void cbValue(void*, double) override
    {
        if (++values == 100)
            std::puts("flooding");
        const auto worked = Clock::now() + std::chrono::microseconds(500);
        while (Clock::now() < worked) {
        }
    }

    int values = 0;
    IAnaoutCnctSrb port{this};
};

/// Keeps the kernel's event queue full, so that the listener's pass starts from its pulse, where no event of
/// the queue has just made room. Then the listener's channel never runs dry. Echoes what it reads, and ticks
/// as `flood` does.
const ChildMain full_queue_main("flood_full_queue", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Listener listener;
    listener.port.attach("values");
    if (!run_until([&] { return listener.port.context.open; }))
        return 2;

    const Ticker ticker;

    crowd_the_queue([] { return false; });
    std::puts("crowded");
    echo_input();
    std::printf("ticks waited %lld ms at most\n", ticker.longest_ms());
    return 0;
});

TEST(Flood, AMessagePassGivesWayWhenTheKernelsQueueIsFull)
{
    Broker broker;
    Process emitter(emitter_main, {broker.name()});
    Process flood(full_queue_main, {broker.name()});
    ASSERT_TRUE(flood.wait_for_line("crowded")) << flood.output();
    emitter.write_line("go");
    ASSERT_TRUE(flood.wait_for_line("flooding")) << flood.output();

    expect_served(flood);
    EXPECT_NE(flood.output().find("!!!!!! EVENT_QUEUE OVERFLOW !!!!!!"), std::string::npos)
        << "the queue was never full";
}

} // namespace
} // namespace vek::test
