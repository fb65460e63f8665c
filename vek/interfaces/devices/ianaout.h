// One analog output: clients read it, ask to set it, and hear when it changes.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct ianaoutSvrp : svrp {
    GetterOp<double> getValue;
    RequestOp<double> setValue;
};

Callback ianaout_cbValue_dflt;

struct ianaoutCltp : cltp {
    cltp_callback cbValue = ianaout_cbValue_dflt;
};

struct ianaoutCltpctxt : cltpctxt {
    double value;
};

// Declares ianaout_init, ianaout_term.
VEK_DECLARE_INTERFACE(ianaout);

// For clients.

int ianaout_getValue(const ianaoutCltp* port, void* client, double* value);
int ianaout_setValue(const ianaoutCltp* port, void* client, double value);

// For servers.

void ianaout_cbValue(const ianaoutSvrp* port, void* server, cltpctxt* client);

} // namespace vek
