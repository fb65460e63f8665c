// An action that clients trigger, like a button, for as long as it is enabled.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct iactivatorSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<bool32> getEnable;
    RequestOp<> activate;
};

Callback iactivator_cbEnable_dflt;

struct iactivatorCltp : cltp {
    cltp_callback cbEnable = iactivator_cbEnable_dflt;
};

struct iactivatorCltpctxt : cltpctxt {
    void* arg;
};

// Declares iactivator_init, iactivator_term.
VEK_DECLARE_INTERFACE(iactivator);

// For clients.

int iactivator_register(const iactivatorCltp* port, void* client, void* arg);
int iactivator_unregister(const iactivatorCltp* port, void* client);
int iactivator_getEnable(const iactivatorCltp* port, void* client, bool32* enabled);
int iactivator_activate(const iactivatorCltp* port, void* client);

// For servers.

void iactivator_cbEnable(const iactivatorSvrp* port, void* server, cltpctxt* client);

} // namespace vek
