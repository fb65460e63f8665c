// IPv4 sockets: the system calls, and nothing that prints or decides.
//
// Every call outlasts an interrupting signal, none raises SIGPIPE, and no socket survives an exec. A failure
// is -1 with the reason in errno. Descriptor 0 is never a socket, since the handler registries give 0 a
// meaning of its own.
#pragma once

#include <vek/objects/bstack.h>

namespace vek {

using Socket = int;
inline constexpr Socket no_socket = -1;

/// An address as the system keeps it: port and host are in network byte order.
struct inetaddr {
    uint16_t family;
    uint16_t port;
    uint32_t host;
    uint8_t padding[8];
};

} // namespace vek
