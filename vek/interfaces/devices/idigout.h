// One digital output: clients read it, ask to set it, and hear when it changes.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct idigoutSvrp : svrp {
    GetterOp<bool32> getState;
    RequestOp<bool32> setState;
};

Callback idigout_cbState_dflt;

struct idigoutCltp : cltp {
    cltp_callback cbState = idigout_cbState_dflt;
};

struct idigoutCltpctxt : cltpctxt {
    bool32 state;
};

// Declares idigout_init, idigout_term.
VEK_DECLARE_INTERFACE(idigout);

// For clients.

int idigout_getState(const idigoutCltp* port, void* client, bool32* state);
int idigout_setState(const idigoutCltp* port, void* client, bool32 state);

// For servers.

void idigout_cbState(const idigoutSvrp* port, void* server, cltpctxt* client);

} // namespace vek
