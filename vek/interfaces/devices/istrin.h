// A source of text, such as a code reader: clients read the last value, and hear of each new one.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct istrinSvrp : svrp {
    GetterOp<str> getValue;
};

Callback istrin_cbValue_dflt;

struct istrinCltp : cltp {
    cltp_callback cbValue = istrin_cbValue_dflt;
};

struct istrinCltpctxt : cltpctxt {};

// Declares istrin_init, istrin_term.
VEK_DECLARE_INTERFACE(istrin);

// For clients.

int istrin_getValue(const istrinCltp* port, void* client, str* value);

// For servers.

void istrin_cbValue(const istrinSvrp* port, void* server, cltpctxt* client);

} // namespace vek
