// A connection that a server (netsvr.h) has accepted. It lives until its first failure.
#pragma once

#include <vek/objects/objcthnd.h>
#include <vek/transport/netio.h>

namespace vek {

struct netsvr;

enum class NetchnState : uint16_t { Idle, Starting, Running };

struct netchn : netio {
    cbrec start_event;
    tmr stand_in; ///< starts the channel instead when the kernel's queue had no room for `start_event`
    netsvr* server;
    inetaddr peer;
    NetchnState state;
};

VEK_DECLARE_CLASS(netchn, netio_ops);
VEK_DECLARE_PRODUCT(netchn);

/// Takes over the socket, and queues the event in which the server's user is asked about the channel. 0, or
/// -1, with the socket still the caller's, if the channel is not idle or cannot take it.
int netchn_start(netchn* self, netsvr* server, Socket handle);

/// Closes the connection without telling anyone.
void netchn_finish(netchn* self);

} // namespace vek
