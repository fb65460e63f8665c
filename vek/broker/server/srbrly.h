// A relay: the road between one server and the clients at the other end of one channel.
//
// It rewrites the handles of each message into those that the receiver knows and passes the data on uncopied.
// A relay never changes its server: one that has lost it only winds up, so a late answer cannot be mistaken
// for the next server's. The subclasses are the state machines that open and close the road: srblocrly
// towards a process, srbnsvrrly towards a peer.
#pragma once

#include <vek/broker/srbmsgcont.h>
#include <vek/kernel/handle.h>
#include <vek/objects/assoc.h>
#include <vek/objects/objctreg.h>

namespace vek {

struct srbchn;
struct srbrly;
struct srbsrep;

struct srbrly_ops : objct_ops {
    /// Takes the next step towards the relay's end, unless it is still needed. May destroy the relay.
    void (*shutdown)(srbrly* self);
    bool (*isoperational)(const srbrly* self);
    int (*recv_rspSrbSinit)(srbrly* self, const srbmsgcont* message);
    int (*recv_rspSrbSterm)(srbrly* self, const srbmsgcont* message);
};

struct srbrly : objct {
    using Ops = srbrly_ops;
    assctxt1N clients;
    assctxtN1 server;
    assctxtN1 client_channel;
    assctxtN1 server_channel;
    Handle handle;
    uint32_t sctxt;      ///< what the clients' end calls the server, or the proxy that stands for it
    bool32 same_process; ///< the clients reach the server without the broker
};

VEK_DECLARE_ABSTRACT_CLASS(srbrly);

extern const HandleKind<srbrly> srbrly_handle;

/// The relay from `client_channel` to the server. If there is none, one is made in `relays`. Null on failure.
srbrly* srbrly_acquire(objctreg* relays, srbchn* client_channel, srbsrep* server);

inline bool srbrly_has_clients(const srbrly* self)
{
    return self->clients.count > 0;
}

/// Pass a message on, or drop it if its client or server is no longer at the relay. Both give 0.
int srbrly_recv_reqSrbCwrite(srbrly* self, const srbmsgcont* message);
int srbrly_recv_reqSrbSwrite(srbrly* self, const srbmsgcont* message);

/// Tell the server that it gains, or loses, a server proxy. `peer_relay` comes back in the answer. The result
/// of the send; -1 without a server.
int srbrly_send_reqSrbSinit(srbrly* self, uint32_t peer_relay);
int srbrly_send_reqSrbSterm(srbrly* self, uint32_t peer_relay);

} // namespace vek
