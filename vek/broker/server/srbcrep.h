// A client representative: what a broker knows of one attached client.
//
// It waits at its connection point for as long as the client is attached, and outlives the client until the
// client proxy in the server's process has been removed. The subclasses are the state machines that do so:
// srbloccrep for a client of this machine, srbnsvrcrep for a peer's.
#pragma once

#include <vek/kernel/handle.h>
#include <vek/objects/assoc.h>
#include <vek/objects/strpair.h>

namespace vek {

struct srbcrep;

struct srbcrep_ops : objct_ops {
    /// Connects the client to the server of its point, if there is one. 0 or -1.
    int (*startup)(srbcrep* self, const strpair* name);
    /// The client or the server has gone. May destroy the representative, as may the two answers.
    void (*shutdown)(srbcrep* self);
    int (*recv_rspSrbCinstall)(srbcrep* self, uint32_t proxy);
    int (*recv_rspSrbCuninstall)(srbcrep* self);
};

struct srbcrep : objct {
    using Ops = srbcrep_ops;
    assctxtN1 point;
    assctxtN1 channel;
    assctxtN1 relay;
    Handle handle;
    uint32_t cctxt; ///< what the other end of the channel calls the client; 0 once it has gone
    uint32_t proxy; ///< what the server's end calls the client proxy; 0 while there is none
    uint16_t trace;
};

VEK_DECLARE_ABSTRACT_CLASS(srbcrep);

extern const HandleKind<srbcrep> srbcrep_handle;

/// Ask the server's end to make, or to remove, the client proxy. The result of the send; 0 without a server.
int srbcrep_send_reqSrbCinstall(srbcrep* self);
int srbcrep_send_reqSrbCuninstall(srbcrep* self);

/// Leaves the relay, if it has joined one, and lets that shut down.
void srbcrep_leave_relay(srbcrep* self);

} // namespace vek
