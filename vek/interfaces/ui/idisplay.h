// A value that is shown to clients in the same process. Its type is for the two sides to agree on.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct idisplaySvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    GetterOp<bool32> getEnable;
    GetterOp<void> getValue;
};

Callback idisplay_cbEnable_dflt, idisplay_cbUpdate_dflt;

struct idisplayCltp : cltp {
    cltp_callback cbEnable = idisplay_cbEnable_dflt;
    cltp_callback cbUpdate = idisplay_cbUpdate_dflt;
};

struct idisplayCltpctxt : cltpctxt {
    void* arg;
};

VEK_DECLARE_LOCAL_INTERFACE(idisplay);

// For clients.

int idisplay_register(const idisplayCltp* port, void* client, void* arg);
int idisplay_unregister(const idisplayCltp* port, void* client);
int idisplay_release(const idisplayCltp* port, void* client);
int idisplay_suppress(const idisplayCltp* port, void* client);
int idisplay_getEnable(const idisplayCltp* port, void* client, bool32* enabled);
int idisplay_getValue(const idisplayCltp* port, void* client, void* value);

// For servers.

void idisplay_cbEnable(const idisplaySvrp* port, void* server, cltpctxt* client);
void idisplay_cbUpdate(const idisplaySvrp* port, void* server, cltpctxt* client);

} // namespace vek
