// A server representative: what a broker knows of one registered server, of its own machine or a peer's.
#pragma once

#include <vek/broker/srbmsgcont.h>
#include <vek/kernel/handle.h>
#include <vek/objects/assoc.h>
#include <vek/objects/objcthnd.h>

namespace vek {

struct srbsrep : objct {
    assctxt11 point;
    assctxtN1 channel;
    assctxt1N relays;
    Handle handle;
    uint32_t sctxt; ///< what the other end of the channel calls the server; 0 once it is dead
    uint16_t trace;
};

VEK_DECLARE_CLASS(srbsrep, objct_ops);
VEK_DECLARE_PRODUCT(srbsrep);

extern const HandleKind<srbsrep> srbsrep_handle;

/// Starts up the clients that were waiting for the server.
void srbsrep_alive(srbsrep* self, const strpair* name);

/// Takes down every connection to the server, and takes it off its channel. Its clients stay attached.
void srbsrep_dead(srbsrep* self);

/// Asks the peer that registered the server to withdraw it if nothing here uses it or is about to. A peer
/// withdraws a server after the term of the last init; without an init it would keep it registered. The peer
/// unregisters it as usual, and until then it stays. A server of this machine is left alone.
void srbsrep_unused(srbsrep* self);

/// Passes a response or event to the client that it names, or to all clients in other processes. Gives 0.
int srbsrep_recv_reqSrbSwrite(srbsrep* self, const srbmsgcont* message);

} // namespace vek
