/*
 * Wraps the system's socket calls around a record that holds the handle, its blocking mode and the
 * events asked for. Transfers, options and addresses go through attempt(), which gives a silent -1
 * without a handle, passes on results of 0 or more, turns harmless failures into 0 and prints the
 * rest. A record has to go through sock_init() first, because starting and attaching look for
 * `no_socket` in it. Notification works for non-blocking sockets only and is handed to the socket
 * manager.
 */
#include <vek/kernel/sock.h>
#include <vek/os/loop.h>

#include <cstdio>

namespace vek {

namespace {

constexpr uint32_t input_events = sock_event_read | sock_event_accept | sock_event_close;

// The default argument is evaluated at the point of call, so the error code is fetched before
// printf() runs and could change it.
int report(const char* function, int error = socket_error())
{
    std::printf("%s(): error %d\n", function, error);
    return -1;
}

/// Runs a system call on the handle. A failure that is `harmless` gives 0.
template <auto call, auto harmless = nullptr>
int64_t attempt(const char* function, const sock* self, auto... arguments)
{
    if (self->handle == no_socket)
        return -1;
    const int64_t result = call(self->handle, arguments...);
    if (result >= 0)
        return result;
    // The predicate looks at the last error, so no other system call may come between the failure
    // and this test. Operations without a predicate drop the test at compile time.
    if constexpr (!std::is_null_pointer_v<decltype(harmless)>)
        if (harmless())
            return 0;
    return report(function);
}

bool nothing_to_read()
{
    return socket_would_block() || socket_was_reset();
}

int store_count(int64_t result, uint32_t* count)
{
    *count = result < 0 ? 0 : result;
    return result < 0 ? -1 : 0;
}

// A failure changes neither the record nor the ownership of the handle: sock_startup() closes the
// one it opened, while the caller of sock_attchhndl() still owns its own.
int adopt(sock* self, Socket handle, bool32 blocking)
{
    if (!blocking && socket_set_nonblocking(handle) < 0)
        return -1;
    *self = {.handle = handle, .blocking = blocking, .mask = blocking ? 0 : sock_event_close};
    return 0;
}

bool can_notify(const sock* self)
{
    return self->handle != no_socket && !self->blocking;
}

int notify(const char* function, sock* self, uint32_t events)
{
    // The socket manager returns the error code itself, so it is passed on rather than fetched
    // again. The mask grows only after success.
    if (const int error = sockman_ionotify(self->handle, events))
        return report(function, error);
    self->mask |= events;
    return 0;
}

} // namespace

void sock_init(sock* self)
{
    *self = {.handle = no_socket, .blocking = true, .mask = 0};
}

void sock_term(sock* self)
{
    Socket handle = self->handle;
    socket_close(&handle);
}

int sock_startup(sock* self, SocketType type, bool32 blocking)
{
    if (self->handle != no_socket)
        return -1;
    Socket handle = socket_open(type);
    if (handle == no_socket || adopt(self, handle, blocking) < 0) {
        socket_close(&handle);
        return report(__func__);
    }
    return 0;
}

int sock_attchhndl(sock* self, Socket handle, bool32 blocking)
{
    if (self->handle != no_socket)
        return -1;
    return adopt(self, handle, blocking) < 0 ? report(__func__) : 0;
}

void sock_detchhndl(sock* self)
{
    // The handle stays open for its next owner, so the loop has to stop watching it before the
    // record lets go of it.
    if (self->handle != no_socket)
        loop_forget(self->handle);
    sock_init(self);
}

void sock_close(sock* self)
{
    sock_term(self);
    sock_init(self);
}

int sock_setopt(sock* self, int level, int name, const void* value, uint32_t length)
{
    return attempt<socket_set_option>(__func__, self, level, name, value, length);
}

int sock_getopt(const sock* self, int level, int name, void* value, uint32_t* length)
{
    return attempt<socket_get_option>(__func__, self, level, name, value, length);
}

int sock_getaddr(const sock* self, inetaddr* address)
{
    return attempt<socket_own_address>(__func__, self, address);
}

int sock_getpeer(const sock* self, inetaddr* address)
{
    return attempt<socket_peer_address>(__func__, self, address);
}

int sock_bind(sock* self, const inetaddr* address)
{
    return attempt<socket_bind>(__func__, self, address);
}

int sock_listen(sock* self, int backlog)
{
    return attempt<socket_listen>(__func__, self, backlog);
}

int sock_connect(sock* self, const inetaddr* address)
{
    return attempt<socket_connect>(__func__, self, address);
}

int sock_accept(sock* self, inetaddr* peer, Socket* accepted)
{
    // 0, which is never a socket, says that nobody is waiting.
    const Socket handle = attempt<socket_accept, socket_would_block>(__func__, self, peer);
    *accepted = handle > 0 ? handle : no_socket;
    return handle > 0 ? 0 : -1;
}

int sock_send(sock* self, const void* bytes, uint32_t length, int flags)
{
    return attempt<socket_send, socket_would_block>(__func__, self, bytes, length, flags, nullptr);
}

int sock_recv(sock* self, void* bytes, uint32_t length, int flags)
{
    return attempt<socket_receive, nothing_to_read>(__func__, self, bytes, length, flags, nullptr);
}

int sock_sendto(sock* self, const void* bytes, uint32_t length, int flags, const inetaddr* to)
{
    return attempt<socket_send, socket_would_block>(__func__, self, bytes, length, flags, to);
}

int sock_recvfrom(sock* self, void* bytes, uint32_t length, int flags, inetaddr* from)
{
    // A reset counts as a failure here, unlike in sock_recv().
    return attempt<socket_receive, socket_would_block>(__func__, self, bytes, length, flags, from);
}

int sock_readst(sock* self, const bstack* segments, uint32_t* received)
{
    // An empty stack has no room to fill, so the system is not asked. Without a handle this test
    // fails and attempt() gives the -1.
    if (self->handle != no_socket && segments->total == 0)
        return store_count(0, received);
    return store_count(
        attempt<socket_receive_segments, nothing_to_read>(__func__, self, bstack_segments(segments)),
        received);
}

int sock_writest(sock* self, const bstack* segments, uint32_t* sent)
{
    return store_count(
        attempt<socket_send_segments>("sock_writst", self, bufseg{}, bstack_segments(segments)), sent);
}

int sock_inotify(sock* self)
{
    if (!can_notify(self))
        return -1;
    // A non-blocking socket starts with a `mask` of 32, and `input_events` is 1 + 8 + 32 = 41, so
    // the first call asks the socket manager and leaves 41. A second call finds all the bits set
    // and returns 0 at once.
    return (self->mask & input_events) == input_events ? 0 : notify(__func__, self, input_events);
}

int sock_onotify(sock* self)
{
    // The request is made at each call, whatever `mask` holds, since writability is notified only
    // once per request.
    return can_notify(self) ? notify(__func__, self, sock_event_write) : -1;
}

} // namespace vek
