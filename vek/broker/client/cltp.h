// Client ports: the constant list of callbacks through which an object hears from a server.
//
// An interface derives its port record from cltp and adds its events. A single-connection port has its one
// context in the client object; a multi-connection port has one in each of its channels (mcltpspec.h). The
// port's spec hides the difference.
//
//     constinit const ianaoutCltp Level = extend<ianaoutCltp>(
//         cltp_for(vspec_ianaoutCltp, n_ianaout, scltpspec_at<VEK_OFFSETOF(dial, level)>,
//                  {.cbRespond = adapt<dial_responded>}),
//         {.cbValue = adapt<dial_changed>});
#pragma once

#include <vek/broker/client/context.h>

namespace vek {

// The spec. Seen through it, a single-connection port has one nameless channel: the client itself.

struct cltpspec;

struct cltpspec_ops : optable {
    /// 0 or -1.
    int (*ctxt_init)(const cltpspec* self, const cltp* port, void* client);
    /// Detaches and releases every context.
    void (*ctxt_term)(const cltpspec* self, const cltp* port, void* client);
    /// Takes a reserved channel into use. Null if there is none, or if the key is null or in use.
    void* (*channel_create)(const cltpspec* self, const cltp* port, void* client, const str* key);
    /// Gives a detached channel back to the reserve.
    void (*channel_destroy)(const cltpspec* self, const cltp* port, void* client, void* channel);
    void* (*channel_find)(const cltpspec* self, void* client, const str* key);
    int (*channel_getkey)(const cltpspec* self, void* client, void* channel, str* key);
    uint32_t (*channel_size)(const cltpspec* self, void* client);
    /// Walk the channels in the order of their creation. At the end, false and a null channel.
    bool (*channel_first)(const cltpspec* self, void* client, void** channel);
    bool (*channel_next)(const cltpspec* self, void* client, void** channel);
    /// Reserves `n` more channels. 0, or -1 with those made so far kept.
    int (*channel_alloc)(const cltpspec* self, void* client, uint32_t n);
    /// Destroys the reserve.
    void (*channel_free)(const cltpspec* self, void* client);
    void* (*getclt)(void* channel);
};

struct cltpspec : object {
    using Ops = cltpspec_ops;
    uint32_t offset; ///< in the client object: of the cltpctxt, or of the mspecctxt
};

struct scltpspec : cltpspec {};

extern const lightspec class_cltpspec, class_scltpspec;
extern const cltpspec_ops vspec_scltpspec;

/// The spec of a single connection whose context lies at that offset.
template <uint32_t offset>
inline constexpr scltpspec scltpspec_at{{{&vspec_scltpspec}, offset}};

// The port.

void __cltp_chnctxt_init(const cltp* self, cltpctxt* context);
void __cltp_chnctxt_term(const cltp* self, cltpctxt* context);

/// The operations of an interface's port class. Its own pair also looks after its request fields.
struct cltp_ops : optable {
    void (*chnctxt_init)(const cltp* self, cltpctxt* context) = __cltp_chnctxt_init;
    void (*chnctxt_term)(const cltp* self, cltpctxt* context) = __cltp_chnctxt_term;
};

/// The default callbacks do nothing.
void srbport_cbConnect(void* client, const cltp* port, void* channel);
void srbport_cbDisconn(void* client, const cltp* port, void* channel);
void srbport_cbAbort(void* client, const cltp* port, void* channel);
void srbport_cbOpen(void* client, const cltp* port, void* channel);
void srbport_cbClose(void* client, const cltp* port, void* channel);
void srbport_cbRespond(void* client, const cltp* port, void* channel);

struct cltp : object {
    using Ops = cltp_ops;
    const cltpspec* spec;
    const char* name;     ///< of the interface
    uint32_t offset;      ///< of the cltpctxt in the object that holds it
    const object* action; ///< what an application object tells of the port's opening and closing, or null

    cltp_callback cbConnect = srbport_cbConnect;
    cltp_callback cbDisconn = srbport_cbDisconn; ///< the server has gone; the port waits for the next
    cltp_callback cbAbort = srbport_cbAbort;     ///< the server has refused; the port is detached
    cltp_callback cbOpen = srbport_cbOpen;
    cltp_callback cbClose = srbport_cbClose;
    cltp_callback cbRespond = srbport_cbRespond; ///< the result is in the context
};

extern const lightspec class_cltp;

/// The common part of a port record whose context lies at `offset` in each channel. `slots` names the action
/// and those callbacks that are not the default.
constexpr cltp cltp_for(const cltp_ops& port_class, const char* name, const cltpspec& spec, uint32_t offset,
                        cltp slots = {})
{
    slots.vspec = &port_class;
    slots.spec = &spec;
    slots.name = name;
    slots.offset = offset;
    return slots;
}

/// The same for a single connection, whose spec has the offset.
constexpr cltp cltp_for(const cltp_ops& port_class, const char* name, const scltpspec& spec, cltp slots = {})
{
    return cltp_for(port_class, name, spec, spec.offset, slots);
}

/// Set up and release the port's part of a client object. Negative on failure.
int cltp_spec_init(const cltp* self, void* client);
void cltp_spec_term(const cltp* self, void* client);

// From here on `channel` is the object that holds the context: for a single connection, the client.

inline cltpctxt* cltp_context(const cltp* self, const void* channel)
{
    return at_offset<cltpctxt>(channel, self->offset);
}

/// Asks the broker for the server that the context names; `cbConnect` follows whenever there is one.
/// 0, also when attached already; -1 when the name is empty or the broker cannot be reached.
int cltp_attach(const cltp* self, void* channel);

/// Ends the attach and any request, without a callback.
void cltp_detach(const cltp* self, void* channel);

/// Gives up the request of an open context; there will be no `cbRespond` for it.
void cltp_abort(const cltp* self, void* channel);

/// With the lowest bit of `on` set, the context's messages print SRBTRACE lines all along their way.
void cltp_trace(const cltp* self, void* channel, int on);

} // namespace vek
