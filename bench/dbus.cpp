// A request through dbus-daemon, from an sd-bus client to an sd-bus server, each in a process of its own.
//
// The bus is private: a session-style configuration of our own, listening on a Unix socket in a temporary
// folder, so that no bus of the machine is touched. The daemon and the server are children that die with
// their Process objects.

#include <bench/dbus.h>

#ifdef VEK_HAVE_SDBUS

#include <support/files.h>
#include <support/process.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <systemd/sd-bus.h>

namespace vek::bench {

namespace {

using namespace test;

// Measures one method call and its reply through a private dbus-daemon. dbus_request_seconds()
// writes a configuration, starts the daemon, waits for its address and passes that to a server
// process, which claims a name and echoes a double. Only when the server has printed its ready
// mark does this process connect and make its calls, one after the other. Without sd-bus, the
// second half of the file stands in: it reports that there is no D-Bus and throws if asked for a
// time.
constexpr char service[] = "vek.bench.Output";
constexpr char object[] = "/vek/bench/Output";
constexpr char interface[] = "vek.bench.Output";
constexpr std::string_view ready_mark = "serving";

std::string configuration(const Folder& folder)
{
    return "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" +
           (folder.path / "bus").string() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// sd-bus returns a negative errno on failure, so the sign is turned for strerror(). Zero and
// positive results pass.
void check(int result, const char* call)
{
    if (result < 0)
        throw std::runtime_error(std::string(call) + ": " + std::strerror(-result));
}

/// A connection to the bus at `address`, which the caller must sd_bus_flush_close_unref().
sd_bus* connect(const std::string& address)
{
    sd_bus* bus = nullptr;
    check(sd_bus_new(&bus), "sd_bus_new");
    // The address and the role must be set before sd_bus_start(), which opens the connection.
    check(sd_bus_set_address(bus, address.c_str()), "sd_bus_set_address");
    // Makes the library greet the daemon with Hello, without which a bus daemon routes no calls
    // for the connection.
    check(sd_bus_set_bus_client(bus, 1), "sd_bus_set_bus_client");
    check(sd_bus_start(bus), "sd_bus_start");
    return bus;
}

int set_value(sd_bus_message* call, void*, sd_bus_error*)
{
    double value = 0;
    const int read = sd_bus_message_read(call, "d", &value);
    // A negative result goes back to sd-bus, which answers the caller with an error.
    return read < 0 ? read : sd_bus_reply_method_return(call, "d", value);
}

const sd_bus_vtable output_table[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetValue", "d", "d", set_value, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

/// Serves until the bus goes.
const ChildMain server_main("dbus_server", [](const Arguments& arguments) {
    sd_bus* bus = connect(arguments[0]);
    // The object comes before the name and the name before the mark, so a client that waits for
    // the mark finds both in place.
    check(sd_bus_add_object_vtable(bus, nullptr, object, interface, output_table, nullptr),
          "sd_bus_add_object_vtable");
    check(sd_bus_request_name(bus, service, 0), "sd_bus_request_name");
    std::printf("%s\n", ready_mark.data());
    for (;;) {
        const int processed = sd_bus_process(bus, nullptr);
        // A positive result means that something was handled and more may be queued, so the loop
        // waits only after a 0. An error from either call ends the service.
        if (processed < 0 || (processed == 0 && sd_bus_wait(bus, UINT64_MAX) < 0))
            break;
    }
    sd_bus_flush_close_unref(bus);
    return 0;
});

double call_once(sd_bus* bus)
{
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    double value = 0;
    const int called =
        sd_bus_call_method(bus, service, object, interface, "SetValue", &error, &reply, "d", 1.0);
    // The reply is read only if the call succeeded, as there is none otherwise. Reading and
    // checking it belong to the measured time.
    const bool answered = called >= 0 && sd_bus_message_read(reply, "d", &value) >= 0 && value == 1.0;
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    // Reply and error are released before the throw, so a failed call leaks neither; both
    // functions accept the empty state.
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!answered)
        throw std::runtime_error("the dbus server did not answer");
    return seconds;
}

} // namespace

bool dbus_available()
{
    return true;
}

double dbus_request_seconds(int round_trips)
{
    // Declared before the daemon, so the folder with the socket is still there when the daemon
    // ends.
    const Folder folder;
    folder.write("bus.conf", configuration(folder));
    Process daemon({VEK_DBUS_DAEMON, "--nofork", "--nosyslog", "--print-address",
                    "--config-file=" + (folder.path / "bus.conf").string()});
    // The daemon prints its address once it listens, so this line is both the address and the sign
    // that clients may connect.
    const std::optional<std::string> address = daemon.wait_for_line("unix:");
    if (!address)
        throw std::runtime_error("no dbus-daemon: " + daemon.output());
    Process server(server_main, {*address});
    if (!server.wait_for_line(ready_mark))
        throw std::runtime_error("no dbus server: " + server.output());

    sd_bus* bus = connect(*address);
    std::vector<double> times(round_trips);
    std::ranges::generate(times, [bus] { return call_once(bus); });
    sd_bus_flush_close_unref(bus);
    // Only the middle element has to be in place, so a full sort is not needed. For 4000 calls it
    // is the one at index 2000; `round_trips` must be at least 1.
    std::ranges::nth_element(times, times.begin() + round_trips / 2);
    return times[round_trips / 2];
}

} // namespace vek::bench

#else

#include <stdexcept>

namespace vek::bench {

bool dbus_available()
{
    return false;
}

// Callers are to ask dbus_available() first, as the row for D-Bus does.
double dbus_request_seconds(int)
{
    throw std::logic_error("built without sd-bus");
}

} // namespace vek::bench

#endif
