// One digital input: clients read it, and hear when it changes.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct idiginSvrp : svrp {
    GetterOp<bool32> getState;
};

Callback idigin_cbState_dflt;

struct idiginCltp : cltp {
    cltp_callback cbState = idigin_cbState_dflt;
};

struct idiginCltpctxt : cltpctxt {};

// Declares idigin_init, idigin_term.
VEK_DECLARE_INTERFACE(idigin);

// For clients.

int idigin_getState(const idiginCltp* port, void* client, bool32* state);

// For servers.

void idigin_cbState(const idiginSvrp* port, void* server, cltpctxt* client);

} // namespace vek
