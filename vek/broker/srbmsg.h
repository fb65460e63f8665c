// The messages of the broker protocol.
//
// A message is a packed descriptor in the sender's byte order, followed by data. The descriptor is a head
// (code and trace mark) and a body, which is one of the structs below. One table (srbmsg.cpp) describes every
// body, and sizes, data lengths and trace lines all come from it, so no dispatcher counts bytes of its own.
//
//     const srbmsgdscr answer = srbmsg(rspSrbCuninstall{.chndl = chndl}, request.trace);
//     srbmsg_trace(&answer, "srbclt");
//     send(srbmsg_segment(&answer));
//
// Handles mean something only to the side that issued them: `sctxt` and `cctxt` name a server's and a
// client's context in their process, `shndl` and `chndl` the broker's objects for the two sides.
#pragma once

#include <vek/objects/serport.h>

#include <cstring>

namespace vek {

#pragma pack(push, 1)

/// Followed by the service name and the server name, each with its terminator.
struct reqSrbRegister {
    static constexpr uint16_t code = 1;
    uint32_t sctxt, svclen, svrlen;
};

struct reqSrbUnregister {
    static constexpr uint16_t code = 2;
    uint32_t shndl, sctxt;
};

/// Followed by the service name and the server name, each with its terminator.
struct reqSrbAttach {
    static constexpr uint16_t code = 3;
    uint32_t cctxt, svclen, svrlen;
};

struct reqSrbDetach {
    static constexpr uint16_t code = 4;
    uint32_t chndl, cctxt;
};

/// Make a server proxy. Followed by the name of its interface, with the terminator.
struct reqSrbSinstall {
    static constexpr uint16_t code = 5;
    uint32_t shndl;
    uint8_t endn;
    uint32_t tsize;
};

struct reqSrbSuninstall {
    static constexpr uint16_t code = 6;
    uint32_t sctxt, shndl;
};

/// A server gains a server proxy, and is asked for its state.
struct reqSrbSinit {
    static constexpr uint16_t code = 7;
    uint32_t sctxt, shndl_l, shndl_n;
};

struct reqSrbSterm {
    static constexpr uint16_t code = 8;
    uint32_t sctxt, shndl_l, shndl_n;
};

/// A server proxy may start. Followed by the server's state.
struct reqSrbSoperate {
    static constexpr uint16_t code = 9;
    uint32_t sctxt, shndl;
    uint8_t open;
    uint32_t openid, dsize;
};

/// A response or event, for one client or with `chndl` 0 for all. Followed by its arguments.
struct reqSrbSwrite {
    static constexpr uint16_t code = 10;
    uint32_t shndl, chndl;
    uint16_t mcode;
    uint32_t dsize;
};

/// Make a client proxy.
struct reqSrbCinstall {
    static constexpr uint16_t code = 11;
    uint32_t chndl, sctxt;
};

struct reqSrbCuninstall {
    static constexpr uint16_t code = 12;
    uint32_t cctxt, chndl;
};

/// A client's request. Followed by its arguments.
struct reqSrbCwrite {
    static constexpr uint16_t code = 13;
    uint32_t shndl, chndl;
    uint16_t mcode;
    uint32_t dsize, openid;
};

struct reqSrbConnect {
    static constexpr uint16_t code = 14;
    uint32_t cctxt, sctxt;
};

/// Followed by `ssize` pairs of a service name and a server name, each with its terminator.
struct reqSrbSearch {
    static constexpr uint16_t code = 15;
    uint16_t ssize;
    uint32_t dsize;
};

// To a process, the next four are sent bare: the body alone is the reply to its request. rspSrbAttach and
// rspSrbDetach never travel otherwise, and have a head only to be traced. A handle of 0 is a refusal.

struct rspSrbRegister {
    static constexpr uint16_t code = 101;
    uint32_t sctxt, shndl;
};

struct rspSrbUnregister {
    static constexpr uint16_t code = 102;
    uint32_t sctxt;
};

struct rspSrbAttach {
    static constexpr uint16_t code = 103;
    uint32_t cctxt, chndl;
};

struct rspSrbDetach {
    static constexpr uint16_t code = 104;
    uint32_t cctxt;
};

/// `sctxt` is 0 when no proxy was made.
struct rspSrbSinstall {
    static constexpr uint16_t code = 105;
    uint32_t shndl, sctxt;
};

struct rspSrbSuninstall {
    static constexpr uint16_t code = 106;
    uint32_t shndl;
};

/// Followed by the server's state.
struct rspSrbSinit {
    static constexpr uint16_t code = 107;
    uint32_t shndl_l, shndl_n;
    int16_t ret;
    uint8_t open;
    uint32_t openid, dsize;
};

struct rspSrbSterm {
    static constexpr uint16_t code = 108;
    uint32_t shndl_l, shndl_n;
};

/// `cctxt` is 0 when no proxy was made.
struct rspSrbCinstall {
    static constexpr uint16_t code = 111;
    uint32_t chndl, cctxt;
};

struct rspSrbCuninstall {
    static constexpr uint16_t code = 112;
    uint32_t chndl;
};

/// Followed by a name with its terminator. The reply is a bare int16_t.
struct reqSrbDiagConnection {
    static constexpr uint16_t code = 200;
    uint32_t namelen;
};

/// Followed by the connection records.
struct reqSrbDiagResult {
    static constexpr uint16_t code = 201;
    int16_t status;
    uint32_t dsize;
};

/// Has a size, and no use yet.
struct SrbReserved {
    static constexpr uint16_t code = 300;
    uint16_t value;
};

struct srbmsghead {
    uint16_t code;
    uint16_t trace; ///< non-zero: every station prints the message
};

/// Room for any descriptor. Only the first srbmsg_size(code) bytes mean anything.
struct srbmsgdscr : srbmsghead {
    uint8_t body[sizeof(rspSrbSinit)];
};

#pragma pack(pop)

/// Writes head and body. The bytes behind the body stay as they are.
template <class Body>
void srbmsg_set(srbmsgdscr* self, const Body& body, uint16_t trace = 0)
{
    static_assert(sizeof body <= sizeof self->body);
    self->code = Body::code;
    self->trace = trace;
    std::memcpy(self->body, &body, sizeof body);
}

template <class Body>
srbmsgdscr srbmsg(const Body& body, uint16_t trace = 0)
{
    srbmsgdscr descriptor{};
    srbmsg_set(&descriptor, body, trace);
    return descriptor;
}

/// The body of a descriptor whose code is known to be Body's.
template <class Body>
Body srbmsg_body(const srbmsgdscr* self)
{
    Body body;
    std::memcpy(&body, self->body, sizeof body);
    return body;
}

/// The size of a code's descriptor, head included. 0 for a code that is no message.
uint32_t srbmsg_size(uint16_t code);

/// The number of data bytes that the descriptor claims.
uint64_t srbmsg_datasize(const srbmsgdscr* self);

/// The descriptor as it is sent.
inline bufseg srbmsg_segment(const srbmsgdscr* self)
{
    return segment(self, srbmsg_size(self->code));
}

/// Reads a descriptor and leaves its data in the port. -1 for an unknown code or a message that ends early.
int srbmsg_pull(srbmsgdscr* self, serport* port);

/// Prints the SRBTRACE line of a marked message; the diagnostics messages have none. Only reqSrbRegister and
/// reqSrbAttach show the names.
void srbmsg_trace(const srbmsgdscr* self, const char* module, const char* service = "",
                  const char* server = "");

/// The messages that one dispatcher accepts.
template <class... Bodies>
struct SrbMessages {
    static constexpr bool accepts(uint16_t code) { return (... || (code == Bodies::code)); }

    /// Calls `handle` with the descriptor's body, as its own type. False for a message that is not accepted.
    static bool dispatch(const srbmsgdscr* descriptor, auto&& handle)
    {
        return (... || (descriptor->code == Bodies::code && (handle(srbmsg_body<Bodies>(descriptor)), true)));
    }
};

} // namespace vek
