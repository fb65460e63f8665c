// The representative of a client of this machine. It keeps a client proxy installed at the server.
//
//     Idle -> Installing -> Connected -> Uninstalling -> Idle
//              Cinstall     (Connect)     Cuninstall
//
// Answers are awaited only while the server lives. An idle representative whose client is still attached
// waits: for a server, for its relay to become operational, or, once refused, for the next server.
#pragma once

#include <vek/broker/server/srbcrep.h>
#include <vek/objects/objcthnd.h>

namespace vek {

struct srblocman;

struct srbloccrep : srbcrep {
    enum class State : uint16_t { Idle, Installing, Connected, Uninstalling };

    srblocman* manager;
    State state;
};

VEK_DECLARE_CLASS(srbloccrep, srbcrep_ops);
VEK_DECLARE_PRODUCT(srbloccrep);

/// The relay that it has joined has become operational.
void srbloccrep_locrly_cbOperational(srbloccrep* self);

bool srbloccrep_isdown(const srbloccrep* self);

} // namespace vek
