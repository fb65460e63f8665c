// One analog input: clients read it, and hear when it changes.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct ianainSvrp : svrp {
    GetterOp<double> getValue;
};

Callback ianain_cbValue_dflt;

struct ianainCltp : cltp {
    cltp_callback cbValue = ianain_cbValue_dflt;
};

struct ianainCltpctxt : cltpctxt {};

// Declares ianain_init, ianain_term.
VEK_DECLARE_INTERFACE(ianain);

// For clients.

int ianain_getValue(const ianainCltp* port, void* client, double* value);

// For servers.

void ianain_cbValue(const ianainSvrp* port, void* server, cltpctxt* client);

} // namespace vek
