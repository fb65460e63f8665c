// An IPv4 socket as its owner embeds it.
//
// Each operation prints its own failure and gives -1, so that callers only branch. Without a handle it gives
// -1 in silence. Having to wait is no failure: a transfer that would block has moved 0 bytes.
#pragma once

#include <vek/kernel/sockman.h>
#include <vek/objects/class.h>

namespace vek {

struct sock {
    Socket handle;
    bool32 blocking;
    uint32_t mask; ///< the events asked for so far
};

void sock_init(sock* self);

/// Closes the handle and leaves the record as it is.
void sock_term(sock* self);

/// Make a socket, or take one over. Both refuse if there is a handle already.
int sock_startup(sock* self, SocketType type, bool32 blocking);
int sock_attchhndl(sock* self, Socket handle, bool32 blocking);

/// Leave the record as new, without and with closing the handle.
void sock_detchhndl(sock* self);
void sock_close(sock* self);

int sock_setopt(sock* self, int level, int name, const void* value, uint32_t length);
int sock_getopt(const sock* self, int level, int name, void* value, uint32_t* length);
int sock_getaddr(const sock* self, inetaddr* address);
int sock_getpeer(const sock* self, inetaddr* address);
int sock_bind(sock* self, const inetaddr* address);
int sock_listen(sock* self, int backlog);

/// 0 also while the connection is in progress. Its end, good or bad, is notified as writability.
int sock_connect(sock* self, const inetaddr* address);

/// On failure, which is silent if nobody is waiting, `*accepted` is `no_socket`.
int sock_accept(sock* self, inetaddr* peer, Socket* accepted);

/// Give the number of bytes. To sock_recv() a reset connection is one that has ended: 0 bytes.
int sock_send(sock* self, const void* bytes, uint32_t length, int flags);
int sock_recv(sock* self, void* bytes, uint32_t length, int flags);
int sock_sendto(sock* self, const void* bytes, uint32_t length, int flags, const inetaddr* to);
int sock_recvfrom(sock* self, void* bytes, uint32_t length, int flags, inetaddr* from);

/// The same for the segments of a stack, which is not popped. Give 0 and store the number of bytes.
int sock_readst(sock* self, const bstack* segments, uint32_t* received);
int sock_writest(sock* self, const bstack* segments, uint32_t* sent);

/// Ask for pulses (sockman.h): for all input from now on, and for writability once. A blocking socket gives
/// -1.
int sock_inotify(sock* self);
int sock_onotify(sock* self);

} // namespace vek
