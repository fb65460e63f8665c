// Server ports: the constant description of what an object offers under one interface name.
//
// An interface derives its port record from svrp and adds its operations. The port's spec says where the
// context lies in the server object, so the calls here take just the port and the object.
//
//     constinit const ianaoutSvrp Output = extend<ianaoutSvrp>(
//         svrp_for(vspec_ianaoutSvrp, n_ianaout, svrpspec_at<VEK_OFFSETOF(lamp, output)>),
//         {.getValue = adapt<lamp_getValue>, .setValue = adapt<lamp_setValue>});
#pragma once

#include <vek/broker/client/context.h>

namespace vek {

// The spec.

struct svrpspec;

int __svrpspec_ctxt_init(const svrpspec* self, void* server, const svrp* port);
void __svrpspec_ctxt_term(const svrpspec* self, void* server);
void __svrpspec_ctxt_open(const svrpspec* self, void* server);
void __svrpspec_ctxt_close(const svrpspec* self, void* server);

/// A derived spec keeps more than the bare context, and looks after it here.
struct svrpspec_ops : optable {
    int (*ctxt_init)(const svrpspec* self, void* server, const svrp* port) = __svrpspec_ctxt_init;
    void (*ctxt_term)(const svrpspec* self, void* server) = __svrpspec_ctxt_term;
    void (*ctxt_open)(const svrpspec* self, void* server) = __svrpspec_ctxt_open;
    void (*ctxt_close)(const svrpspec* self, void* server) = __svrpspec_ctxt_close;
};

struct svrpspec : object {
    using Ops = svrpspec_ops;
    uint32_t offset; ///< of the svrpctxt in the server object
};

extern const lightspec class_svrpspec;
extern const svrpspec_ops vspec_svrpspec;

/// The spec of a bare context at that offset.
template <uint32_t offset>
inline constexpr svrpspec svrpspec_at{{&vspec_svrpspec}, offset};

// The port.

void __svrp_set_cbdata();

/// The operations of an interface's port class. In an interface without proxies they do nothing.
struct svrp_ops : optable {
    /// Answers a new remote client with the full state, through srbclt_send_rspSrbSinit().
    void (*proxy_init)(const svrp* self, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n);
    /// Sends the full state to all remote clients.
    void (*proxy_open)(const svrp* self, svrpctxt* server);
    void (*set_cbdata)() = __svrp_set_cbdata;
};

/// The default slots accept every client and do nothing.
int srbport_attachreq(void* server, const svrp* port, cltpctxt* client);
void srbport_attachackn(void* server, cltpctxt* client);
void srbport_detach(void* server, cltpctxt* client);
void srbport_abort(void* server, cltpctxt* client);

struct svrp : object {
    using Ops = svrp_ops;
    const char* name; ///< of the interface
    const svrpspec* spec;

    /// Asked before a client is connected; non-zero accepts.
    int (*attachreq)(void* server, const svrp* port, cltpctxt* client) = srbport_attachreq;
    void (*attachackn)(void* server, cltpctxt* client) = srbport_attachackn;
    void (*detach)(void* server, cltpctxt* client) = srbport_detach;
    void (*abort)(void* server, cltpctxt* client) = srbport_abort;
};

extern const lightspec class_svrp;

/// The common part of a port record. `slots` names those that are not the default.
constexpr svrp svrp_for(const svrp_ops& port_class, const char* name, const svrpspec& spec, svrp slots = {})
{
    slots.vspec = &port_class;
    slots.name = name;
    slots.spec = &spec;
    return slots;
}

inline svrpctxt* svrp_context(const svrp* self, const void* server)
{
    return at_offset<svrpctxt>(server, self->spec->offset);
}

/// Negative on failure.
int svrp_ctxt_init(const svrp* self, void* server);

/// Unregisters first.
void svrp_ctxt_term(const svrp* self, void* server);

/// Registers the context's name with the broker. 0, also when it is registered already; -1 when the name is
/// empty or taken, or the broker cannot be reached.
int svrp_register(const svrp* self, void* server);

/// Withdraws a registration, which closes the port and disconnects its clients.
void svrp_unregister(const svrp* self, void* server);

/// Begin and end the serving of requests and events. Clients stay connected while the port is closed.
void svrp_open(const svrp* self, void* server);
void svrp_close(const svrp* self, void* server);

/// With the lowest bit of `on` set, the port's messages print SRBTRACE lines all along their way.
void svrp_trace(const svrp* self, void* server, int on);

/// Hand a client's next step to the server object, which is a commobjct, and take it back.
void svrp_sendreq(const svrp* self, svrpctxt* server, cltpctxt* client);
void svrp_cancelreq(const svrp* self, svrpctxt* server, cltpctxt* client);

} // namespace vek
