// A text field that clients fill in, with a second text that describes it.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct istrfillinSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<bool32> getEnable;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    GetterOp<str> getInfo;
    GetterOp<str> getValue;
    RequestOp<const str*> setValue;
};

Callback istrfillin_cbEnable_dflt, istrfillin_cbValue_dflt;

struct istrfillinCltp : cltp {
    cltp_callback cbEnable = istrfillin_cbEnable_dflt;
    cltp_callback cbValue = istrfillin_cbValue_dflt;
};

struct istrfillinCltpctxt : cltpctxt {
    void* arg;
    str value;
};

// Declares istrfillin_init, istrfillin_term.
VEK_DECLARE_INTERFACE(istrfillin);

// For clients.

int istrfillin_register(const istrfillinCltp* port, void* client, void* arg);
int istrfillin_unregister(const istrfillinCltp* port, void* client);
int istrfillin_getEnable(const istrfillinCltp* port, void* client, bool32* enabled);
int istrfillin_release(const istrfillinCltp* port, void* client);
int istrfillin_suppress(const istrfillinCltp* port, void* client);
int istrfillin_getInfo(const istrfillinCltp* port, void* client, str* info);
int istrfillin_getValue(const istrfillinCltp* port, void* client, str* value);
int istrfillin_setValue(const istrfillinCltp* port, void* client, const str* value);

// For servers.

void istrfillin_cbEnable(const istrfillinSvrp* port, void* server, cltpctxt* client);
void istrfillin_cbValue(const istrfillinSvrp* port, void* server, cltpctxt* client);

} // namespace vek
