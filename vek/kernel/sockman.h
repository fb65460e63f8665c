// The socket manager: turns the readiness of a socket into a call of the pulse handler that is registered
// under that socket, and keeps the address by which this process is known on the network.
#pragma once

#include <vek/os/socket.h>

namespace vek {

/// What a socket can be notified of.
inline constexpr uint32_t sock_event_read = 1;
inline constexpr uint32_t sock_event_write = 2;
inline constexpr uint32_t sock_event_accept = 8;
inline constexpr uint32_t sock_event_close = 32;

/// A handler finds the socket in `arg1` and one of these in `arg2`.
inline constexpr uint32_t sock_pulse_input = 0; ///< bytes, a connection or the end of the stream
inline constexpr uint32_t sock_pulse_output = 1;

/// 0, or -1 with nothing left behind.
int sockman_init();
void sockman_term();

/// Chooses the process's address; null brings back the host's first. Gives the address now in force, or
/// 0xFFFFFFFF with nothing changed if the text is no address.
uint32_t sockman_setipaddr(const char* dotted);
uint32_t sockman_getipaddr();

/// Asks for notification of the events in `mask`: of input from now on, of writability once. 0, or the
/// system's error code.
int sockman_ionotify(Socket socket, uint32_t mask);

} // namespace vek
