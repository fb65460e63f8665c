// The yardstick for a request between processes on one machine: the same request through dbus-daemon.
//
// Only vek-bench links sd-bus, and only if it is installed; without it there is no such yardstick.
#pragma once

namespace vek::bench {

/// Whether this program was built with sd-bus and can start a dbus-daemon.
bool dbus_available();

/// Starts a private dbus-daemon on a socket in a folder of its own, and a server process that answers a
/// double with the same double. This process is the client: it makes so many calls one after the other and
/// gives the median of their round trips, in seconds. Both processes end before it returns. Throws when the
/// bus cannot be had.
double dbus_request_seconds(int round_trips);

} // namespace vek::bench
