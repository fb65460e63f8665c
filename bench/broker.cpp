// Requests, events and pictures between processes, beside the same bytes through plain TCP relays.
//
// Each measurement is a scene in a process of its own, which starts the others, plays the client and prints
// the time. So a scene may enter a private network, and no kernel outlives its row.

#include <vek/data/image.h>
#include <vek/data/rcrddef.h>
#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/interfaces/wrappers/inotify.h>
#include <vek/kernel/platform.h>
#include <vek/os/loop.h>

#include <bench/bench.h>
#include <bench/dbus.h>
#include <bench/relay.h>
#include <support/broker.h>
#include <support/client_kernel.h>

#include <algorithm>
#include <deque>
#include <fstream>

namespace vek::bench {

namespace {

using namespace test;

// Times requests, bursts of events, large pictures and mass attachment through a real broker. A
// row calls play(), which starts a scene as a child process, waits for its line with the result
// mark and hands the printed seconds to the benchmark as the iteration's time. Most scenes start a
// broker and a server process that offers the ports "output" and "camera", then act as the client
// in their own kernel. A client attaches, issues a request and turns the loop until the response
// has come, and its callbacks check what arrives on the way. The relay scene does plain round
// trips for the yardsticks.
constexpr int round_trips = 4000;
constexpr int bursts = 9;
constexpr int burst_events = 1000;
constexpr int pictures = 12;
// A grey picture has one byte a pixel, so each one carries 4096 * 4096 = 16,777,216 bytes.
constexpr uint32_t picture_side = 4096;
constexpr size_t picture_bytes = picture_side * picture_side;
constexpr int many_clients = 10'000;
// In kB, as /proc gives the peak: 65,536 kB are 64 MiB.
constexpr size_t broker_limit_kb = 64 * 1024;

// Shared by report(), which prints it, and play(), which searches for it and cuts it off. It must
// stay a literal, because report() prints its data() as a C string.
constexpr std::string_view result_mark = "seconds: ";

// The server

/// Responds to a value, and does no more. A negative one asks for a burst of so many events, counting from 1.
struct Output : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return value; }

    void setValue(void*, cltpctxt* client, double wanted) override
    {
        // `value` itself is the counter, so that getValue() gives the number of the current event.
        // A request for -1000 sends 1 to 1000; one for 1 sends nothing, as 1 <= -1 is false.
        for (value = 1; value <= -wanted; ++value)
            ianaout_cbValue(port.ianaoutPort, &port, nullptr);
        // The response goes out after the whole burst, since Dial counts its events as soon as the
        // response is there.
        value = wanted;
        cltpctxt_respond(client, 0);
    }

    double value = 0;
    IAnaoutAcptSrb port{this};
};

VEK_RECORD(Snapshot, {"Picture", "image"});

/// Sends a picture for each request.
struct Camera : INotifyAcptHnd {
    // Every pixel is 1, the value that Viewer looks for in the last pixel. The picture is built
    // once, so a request pays only for sending it.
    Camera()
    {
        Image picture;
        image_redef(&picture, imgspec_grey, picture_side, picture_side);
        std::fill_n(image_dscr(&picture)->pixels, picture_bytes, 1);
        record_Snapshot.shape(&info);
        mrcrd_append(&info, {{"Picture", picture}});
    }

    // The record is set and announced before the response, because Viewer::fetch() expects the
    // picture to be there once its request is answered. The flag makes no difference.
    void enable(void*, cltpctxt* client, bool) override
    {
        inotify_setInfo(port.inotifyPort, &port, client, &info);
        inotify_cbInfo(port.inotifyPort, &port, client);
        cltpctxt_respond(client, 0);
    }

    Mrcrd info;
    INotifyAcptSrb port{this};
};

// The kernel is declared first and so outlives both ports. Each port gets its name before it is
// opened. The only argument is the name of the broker.
const ChildMain server_main("server", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Output output;
    Camera camera;
    output.port.provide("output");
    camera.port.provide("camera");
    svrp_open(output.port.ianaoutPort, &output.port);
    svrp_open(camera.port.inotifyPort, &camera.port);
    return platform_mainloop();
});

// The clients

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point began)
{
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void require(bool condition, const char* failure)
{
    if (!condition)
        throw std::runtime_error(failure);
}

/// Sleeps in the loop as an application does, which the tests' ways of waiting do not.
void turn_until(const auto& condition)
{
    // The condition is tested before each turn, so one that already holds never sends the process
    // to sleep.
    while (!condition())
        loop_turn(loop_forever);
}

// What the clients share: the port, with this object as its handler, and the waits. The port keeps
// a pointer to its handler, so a client must stay where it was built.
template <class Handler, class Port>
struct Client : Handler {
    void cbClose(void*) override { require(false, "the server has gone"); }

    void connect(const char* server)
    {
        port.attach(server);
        require(run_until([this] { return port.context.open; }), "no connection");
    }

    // Call it after issuing a request: it waits until the port no longer holds one, then checks
    // the result.
    void await_response() const
    {
        turn_until([this] { return !port.context.held; });
        require(port.context.result == 0, "a request has failed");
    }

    Port port{this};
};

// Checks each event against its own count, so a lost, doubled or swapped event fails at once:
// after 1 and 2 only 3 will do.
struct Dial : Client<IAnaoutCnctHnd, IAnaoutCnctSrb> {
    void cbValue(void*, double value) override { require(value == ++events, "an event is out of order"); }

    void set(double value)
    {
        // Reset before the request goes out, because the server counts each burst from 1.
        events = 0;
        require(ianaout_setValue(port.ianaoutPort, &port, value) == 0, "a request was refused");
        await_response();
    }

    int events = 0;
};

/// Times each request from its issue to its `cbRespond`, which issues the next.
struct Stopwatch : Client<IAnaoutCnctHnd, IAnaoutCnctSrb> {
    void ask()
    {
        // Taken before the call, so the cost of issuing the request is part of the round trip.
        asked = Clock::now();
        require(ianaout_setValue(port.ianaoutPort, &port, 1) == 0, "a request was refused");
    }

    void cbRespond(void*, int16_t result) override
    {
        // The time is recorded before anything else, so that the checks and the next request do
        // not count towards it.
        times.push_back(seconds_since(asked));
        require(result == 0, "a request has failed");
        // The first ask() comes from time_requests(); each response then issues one more until
        // there are 4000 times, so just one request is under way at a time.
        if (times.size() < round_trips)
            ask();
    }

    Clock::time_point asked;
    std::vector<double> times;
};

struct Viewer : Client<INotifyCnctHnd, INotifyCnctSrb> {
    void cbInfo(void*) override
    {
        Image picture;
        mrcrd_read(inotify_getInfo(port.inotifyPort, &port), 0, {{"Picture", &picture}});
        const imgdscr* pixels = image_dscr(&picture);
        // Reads only the last pixel of the last line, which shows that the end of the picture came
        // through without adding a pass over 16 MB to the time.
        whole = pixels->height == picture_side && pixels->lines[picture_side - 1][picture_side - 1] == 1;
    }

    void fetch()
    {
        inotify_enable(port.inotifyPort, &port, true);
        await_response();
        // The flag is cleared as it is read, so each fetch needs a picture of its own.
        require(std::exchange(whole, false), "a picture is missing");
    }

    bool whole = false;
};

// The scenes

double seconds_for(const auto& work)
{
    const auto began = Clock::now();
    work();
    return seconds_since(began);
}

/// A mean would mostly tell how often other programs had the processor.
double median(std::vector<double> times)
{
    std::ranges::sort(times);
    // For an even number this is the upper of the two middle ones: of 12 sorted times, the one at
    // index 6. There must be at least one time.
    return times[times.size() / 2];
}

double seconds_each(int runs, const auto& work)
{
    std::vector<double> times(runs);
    std::ranges::generate(times, [&] { return seconds_for(work); });
    return median(times);
}

// Prints one line such as "seconds: 0.004000000 broker: 5120 kB". The 0 is the exit status of the
// scene.
int report(double seconds, const std::string& remark = {})
{
    std::printf("%s%.9f %s\n", result_mark.data(), seconds, remark.c_str());
    return 0;
}

// The order matters: the server and the kernel need the name of a running broker, and on the way
// out both go before it does.
struct OneMachine {
    Broker broker;
    Process server{server_main, {broker.name()}};
    ClientKernel kernel{broker.name()};
};

int time_requests()
{
    Stopwatch client;
    client.connect("output");
    client.ask();
    turn_until([&] { return client.times.size() == round_trips; });
    return report(median(client.times));
}

const ChildMain request_scene("request", [](const Arguments&) {
    const OneMachine machine;
    return time_requests();
});

const ChildMain dbus_scene("request_dbus",
                           [](const Arguments&) { return report(dbus_request_seconds(round_trips)); });

const ChildMain peered_scene("request_peered", [](const Arguments&) {
    // Comes before the brokers, which need the new network for their two addresses. Client and
    // server sit at different brokers, so a request passes two processes, hence the two relays of
    // the yardstick.
    require(enter_private_network(), "this system does not let a user make a private network");
    const Broker near("127.0.0.2", "bench"), far("127.0.0.3", "bench");
    const Process server(server_main, {far.name()});
    const ClientKernel kernel(near.name());
    return time_requests();
});

const ChildMain event_scene("event", [](const Arguments&) {
    const OneMachine machine;
    Dial dial;
    dial.connect("output");
    const double burst = seconds_each(bursts, [&] {
        dial.set(-burst_events);
        require(dial.events == burst_events, "an event was lost");
    });
    // The time of an event is its share of the burst: 5 ms for 1000 events make 5 microseconds.
    // The one request and its response are spread over them too.
    return report(burst / burst_events);
});

const ChildMain bulk_scene("bulk", [](const Arguments&) {
    const OneMachine machine;
    Viewer viewer;
    viewer.connect("camera");
    return report(seconds_each(pictures, [&] { viewer.fetch(); }));
});

size_t peak_memory_kb(const Process& process)
{
    std::ifstream status("/proc/" + std::to_string(process.pid()) + "/status");
    size_t kilobytes = 0;
    // Goes through the file word by word; VmHWM is the peak of the resident memory, and the number
    // behind it is in kB.
    for (std::string word; status >> word;)
        if (word == "VmHWM:")
            status >> kilobytes;
    return kilobytes;
}

/// From the first attach until the last client is open.
const ChildMain attach_scene("attach", [](const Arguments& arguments) {
    const OneMachine machine;
    // A first client connects and leaves before the clock starts, so the start of the server is
    // not timed.
    Dial().connect("output");
    // A deque builds its elements in place and never moves them, which the ports need, as they
    // point to their handlers.
    std::deque<Dial> dials(std::stoi(arguments[0]));
    const double seconds = seconds_for([&] {
        // All attachments are issued before the first wait, so they overlap. The order of the
        // waits does not matter, as a client that is already open costs no turn.
        for (Dial& dial : dials)
            dial.port.attach("output");
        for (const Dial& dial : dials)
            turn_until([&] { return dial.port.context.open; });
    });
    const size_t peak = peak_memory_kb(machine.broker);
    require(peak < broker_limit_kb, "the broker needs too much memory");
    return report(seconds, "broker: " + std::to_string(peak) + " kB");
});

/// The arguments: the processes between client and server, the bytes of an answer, and the round trips.
const ChildMain relay_scene("relay", [](const Arguments& arguments) {
    RelayChain chain(std::stoi(arguments[0]), std::stoul(arguments[1]));
    return report(seconds_each(std::stoi(arguments[2]), [&] { chain.round_trip(); }));
});

// The rows

Measure play(const ChildMain& scene, const Arguments& arguments = {})
{
    // The scene is held by reference and must outlive the measure, as the constants at namespace
    // scope do; the arguments are copied.
    return [&scene, arguments](benchmark::State& state) {
        for (auto _ : state) {
            Process process(scene, arguments);
            const std::optional<std::string> result = process.wait_for_line(result_mark);
            if (!result)
                return state.SkipWithError(process.output().c_str());
            const std::string figures = result->substr(result_mark.size());
            // stod() stops at the space after the number, and the label is whatever follows that
            // space. A time set by hand counts only in a row with Timing::Own.
            state.SetIterationTime(std::stod(figures));
            state.SetLabel(figures.substr(figures.find(' ') + 1));
        }
    };
}

Measure through_relays(int relays, size_t answer_size = RelayChain::question_size, int runs = round_trips)
{
    return play(relay_scene, {std::to_string(relays), std::to_string(answer_size), std::to_string(runs)});
}

Measure attach_clients(int count)
{
    return play(attach_scene, {std::to_string(count)});
}

const Row request("request", 2.5, play(request_scene), through_relays(1), Timing::Own);
// Without D-Bus both measures are empty, so the row has no ratio.
const Row request_dbus("request_dbus", 1, dbus_available() ? play(request_scene) : Measure{},
                       dbus_available() ? play(dbus_scene) : Measure{}, Timing::Own);
const Row event("event", 1, play(event_scene), through_relays(1), Timing::Own);
const Row request_peered("request_peered", 2.5, play(peered_scene), through_relays(2), Timing::Own);
const Row bulk("bulk", 2.5, play(bulk_scene), through_relays(1, picture_bytes, pictures), Timing::Own);
// Ten times the clients: linear growth gives about 10, and the limit of 15 leaves some room above
// that.
const Row attach("attach", 15, attach_clients(many_clients), attach_clients(many_clients / 10), Timing::Own);

} // namespace

} // namespace vek::bench
