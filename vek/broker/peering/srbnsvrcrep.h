// The representative of a peer's client. It installs the client proxy at a server of this machine.
//
//     Idle -> Installing -> Installed -> Uninstalling -> destroyed
//              Cinstall                   Cuninstall
//
// Each step is the peer's request, and is answered to the peer once the server's process has answered. When
// the server dies the representative stays at its relay, idle, until the peer confirms the unregistration.
#pragma once

#include <vek/broker/server/srbcrep.h>
#include <vek/objects/objcthnd.h>

namespace vek {

struct srbnsvrman;

struct srbnsvrcrep : srbcrep {
    enum class State : uint16_t { Idle, Installing, Installed, Uninstalling };

    srbnsvrman* manager;
    State state;
};

VEK_DECLARE_CLASS(srbnsvrcrep, srbcrep_ops);
VEK_DECLARE_PRODUCT(srbnsvrcrep);

/// Tells the peer that its client gets no proxy, and destroys the representative.
void srbnsvrcrep_refuse(srbnsvrcrep* self);

bool srbnsvrcrep_isactive(const srbnsvrcrep* self);

} // namespace vek
