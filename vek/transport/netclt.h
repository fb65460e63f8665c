// An outgoing connection, which re-establishes itself for as long as its connector (netcnct.h) keeps it.
//
// One timer both limits an attempt and spaces the retries. A refused attempt and a failed connection are
// tried again after a second; a connection that closed or timed out, at once. An attempt that gets no answer
// within the second is given up for good.
#pragma once

#include <vek/objects/objcthnd.h>
#include <vek/transport/netio.h>

namespace vek {

struct netcnct;

enum class NetcltState : uint16_t { Idle, Attached, Waiting, Connecting, Connected };

struct netclt : netio {
    cbrec start_event;
    tmr stand_in; ///< starts instead when the kernel's queue had no room for `start_event`
    tmr connect_timer;
    inetaddr target;
    uint8_t peer_flag; ///< the connector's user's own
    netcnct* connector;
    NetcltState state;
};

VEK_DECLARE_CLASS(netclt, netio_ops);

/// Keyed by an Lpair of host and port.
VEK_DECLARE_PRODUCT(netclt);

/// Queues the first attempt. 0, or -1 if the client is not idle.
int netclt_attach(netclt* self, netcnct* connector, const inetaddr* target, uint8_t peer_flag);

/// Ends the connection or the attempt without telling anyone.
void netclt_detach(netclt* self);

} // namespace vek
