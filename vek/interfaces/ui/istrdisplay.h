// A text that is shown to clients, with a second one that describes it.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct istrdisplaySvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    GetterOp<bool32> getEnable;
    GetterOp<str> getInfo;
    GetterOp<str> getValue;
};

Callback istrdisplay_cbEnable_dflt, istrdisplay_cbValue_dflt;

struct istrdisplayCltp : cltp {
    cltp_callback cbEnable = istrdisplay_cbEnable_dflt;
    cltp_callback cbValue = istrdisplay_cbValue_dflt;
};

struct istrdisplayCltpctxt : cltpctxt {
    void* arg;
};

// Declares istrdisplay_init, istrdisplay_term.
VEK_DECLARE_INTERFACE(istrdisplay);

// For clients.

int istrdisplay_register(const istrdisplayCltp* port, void* client, void* arg);
int istrdisplay_unregister(const istrdisplayCltp* port, void* client);
int istrdisplay_release(const istrdisplayCltp* port, void* client);
int istrdisplay_suppress(const istrdisplayCltp* port, void* client);
int istrdisplay_getEnable(const istrdisplayCltp* port, void* client, bool32* enabled);
int istrdisplay_getInfo(const istrdisplayCltp* port, void* client, str* info);
int istrdisplay_getValue(const istrdisplayCltp* port, void* client, str* value);

// For servers.

void istrdisplay_cbEnable(const istrdisplaySvrp* port, void* server, cltpctxt* client);
void istrdisplay_cbValue(const istrdisplaySvrp* port, void* server, cltpctxt* client);

} // namespace vek
