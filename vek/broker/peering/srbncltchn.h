// The channel on which this broker searches one peer, and its clients use the servers that were found there.
//
// The search goes through the broker's search list in slices, each sent when the one before has left, and
// starts over a second after it has reached the end. What the peer finds it registers here, as a process
// would.
#pragma once

#include <vek/broker/peering/srbnetchn.h>
#include <vek/broker/server/links.h>
#include <vek/transport/netclt.h>

namespace vek {

/// Keyed by the peer's address.
struct srbncltchn : srbnetchn {
    assctxtN1 search_mark; ///< the point at which the last slice ended
    tmr search_timer;
};

VEK_DECLARE_CLASS(srbncltchn, srbnetchn_ops);
VEK_DECLARE_PRODUCT(srbncltchn);

/// srbnetchn_link(), which here also notes whether the peer has the other byte order.
int srbncltchn_netclt_link(srbncltchn* self, netclt* connection);
void srbncltchn_netclt_unlink(srbncltchn* self);

// Declares srbcnct_assocSrbNclt, srbncltchn_assocSrbCnct.
VEK_SRB_LINK(srbcnct, marks, Cnct, srbncltchn, search_mark, Nclt);

} // namespace vek
