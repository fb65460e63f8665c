// The channel on which one peer searches this broker, and its clients use the servers that were found.
#pragma once

#include <vek/broker/peering/srbnetchn.h>
#include <vek/transport/netchn.h>

namespace vek {

struct srbnsvrchn : srbnetchn {};

VEK_DECLARE_CLASS(srbnsvrchn, srbnetchn_ops);
VEK_DECLARE_PRODUCT(srbnsvrchn);

/// srbnetchn_link() and srbnetchn_unlink(), for an accepted connection.
int srbnsvrchn_netchn_link(srbnsvrchn* self, netchn* connection);
void srbnsvrchn_netchn_unlink(srbnsvrchn* self);

} // namespace vek
