// The channel on which one peer searches this broker, and its clients use the servers that were found.
#pragma once

#include <vek/broker/peering/srbnetchn.h>

namespace vek {

struct srbnsvrchn : srbnetchn {};

VEK_DECLARE_CLASS(srbnsvrchn, srbnetchn_ops);
VEK_DECLARE_PRODUCT(srbnsvrchn);

} // namespace vek
