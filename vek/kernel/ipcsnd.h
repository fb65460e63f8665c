// The client end of a local connection. Each exchange blocks until the reply has come: a 32-bit length and
// that many bytes. The whole reply is always consumed, so that the next exchange starts in step.
#pragma once

#include <vek/kernel/ipcbuf.h>
#include <vek/objects/str.h>

namespace vek {

struct ipcsnd {
    Socket socket;
    str name; ///< of the process at the other end
    ipcbuf input;
};

void ipcsnd_init(ipcsnd* self);
void ipcsnd_term(ipcsnd* self);

/// Connects to the process of that name and gives the socket, or -1. A process cannot reach itself, since it
/// would wait for its own answer. If the connection is open already it stays, and the result is 0 for the
/// same name and -1 for another.
int ipcsnd_open(ipcsnd* self, const char* name);
void ipcsnd_close(ipcsnd* self);

/// Sends a request and keeps at most `reply_size` bytes of the reply. 0 or -1.
int ipcsnd_send(ipcsnd* self, const void* request, uint32_t length, void* reply, uint32_t reply_size);

/// Sends the segments as one request and fills the reply segments. 0, or -1, also for a reply that is too
/// short to fill them.
int ipcsnd_sendv(ipcsnd* self, const bufseg* request, uint32_t count, const bufseg* reply,
                 uint32_t reply_count);

/// Sends `head` and `body` as one request and fills the reply segments as far as the reply goes. Gives the
/// length of the whole reply, or -1.
int64_t ipcsnd_exchange(ipcsnd* self, bufseg head, std::span<const bufseg> body,
                        std::span<const bufseg> reply);

} // namespace vek
