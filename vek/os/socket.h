// Sockets: the system calls, and nothing that prints or decides.
//
// Every call outlasts an interrupting signal, none raises SIGPIPE, and no socket survives an exec. A failure
// is -1 with the reason in socket_error(). TCP sends without delay. No socket takes the place of a closed
// standard stream: diagnostics would end up in it, and the handler registries give 0 a meaning of its own.
#pragma once

#include <vek/objects/bstack.h>
#include <vek/os/inetaddr.h>

namespace vek {

using Socket = int;
inline constexpr Socket no_socket = -1;

enum class SocketType { Stream, Datagram, LocalStream };

/// The system's numbers for the options that the library uses.
extern const int socket_level;
extern const int socket_reuse_address, socket_broadcast, socket_receive_buffer, socket_send_buffer,
    socket_pending_error;

/// The reason of the last failure, and two reasons that callers may not count as one.
int socket_error();
bool socket_would_block();
bool socket_was_reset();

/// A new, blocking socket, or `no_socket`.
Socket socket_open(SocketType type);

/// Takes the socket, if there is one, out of the loop, closes it and leaves `no_socket`. Keeps
/// socket_error().
void socket_close(Socket* socket);

int socket_set_nonblocking(Socket socket);
int socket_set_option(Socket socket, int level, int name, const void* value, uint32_t length);
int socket_get_option(Socket socket, int level, int name, void* value, uint32_t* length);
int socket_own_address(Socket socket, inetaddr* address);
int socket_peer_address(Socket socket, inetaddr* address);

/// A backlog that no burst of clients fills. The system makes those beyond it wait for a second or more.
inline constexpr int socket_long_backlog = 1024;

int socket_bind(Socket socket, const inetaddr* address);
int socket_listen(Socket socket, int backlog);

/// 0 also while the connection of a non-blocking socket is still in progress.
int socket_connect(Socket socket, const inetaddr* address);

/// The next connection, as a blocking socket, or `no_socket`. `peer` may be null. A process that is out of
/// descriptors turns the client away, or else the listener would stay ready and the loop would spin.
Socket socket_accept(Socket listener, inetaddr* peer);

/// One transfer, giving the number of bytes. A receive gives 0 at the end of the stream.
int64_t socket_send(Socket socket, const void* bytes, uint32_t length, int flags = 0,
                    const inetaddr* to = nullptr);
int64_t socket_receive(Socket socket, void* bytes, uint32_t length, int flags = 0, inetaddr* from = nullptr);

/// Sends `head` and then `body` until all is sent or the socket would block, and gives the number of bytes.
/// There may be any number of segments. Small ones are merged, and those without a pointer are left out.
int64_t socket_send_segments(Socket socket, bufseg head, std::span<const bufseg> body);

/// One receive that fills the segments in order.
int64_t socket_receive_segments(Socket socket, std::span<const bufseg> segments);

/// The first bytes of a datagram.
struct ShortDatagram {
    uint32_t length;
    uint8_t bytes[8];
};

inline constexpr size_t socket_datagram_batch = 64;

/// Takes the waiting datagrams of a non-blocking socket in one call, and gives their number.
int socket_receive_datagrams(Socket socket, std::span<ShortDatagram, socket_datagram_batch> datagrams);

/// The bytes that a receive could bring now; of a datagram socket, the length of the next datagram.
uint32_t socket_bytes_waiting(Socket socket);

/// Waits until a receive would not block. False if the time runs out first.
bool socket_wait_for_input(Socket socket, uint32_t milliseconds);

} // namespace vek
