// A pointer: clients deliver texts to the server, for as long as it is enabled.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct ipointerSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<bool32> getEnable;
    RequestOp<const str*> deliver;
};

Callback ipointer_cbEnable_dflt;

struct ipointerCltp : cltp {
    cltp_callback cbEnable = ipointer_cbEnable_dflt;
};

struct ipointerCltpctxt : cltpctxt {
    void* arg;
    str text;
};

// Declares ipointer_init, ipointer_term.
VEK_DECLARE_INTERFACE(ipointer);

// For clients.

int ipointer_register(const ipointerCltp* port, void* client, void* arg);
int ipointer_unregister(const ipointerCltp* port, void* client);
int ipointer_getEnable(const ipointerCltp* port, void* client, bool32* enabled);
int ipointer_deliver(const ipointerCltp* port, void* client, const str* text);

// For servers.

void ipointer_cbEnable(const ipointerSvrp* port, void* server, cltpctxt* client);

} // namespace vek
