// A viewer of data tables, for clients in the same process. The word of a query and the outputs of the
// getters are for the two sides to agree on.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct idataviewerSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    RequestOp<const str*, uintptr_t> query;
    GetterOp<void> getTablelist;
    GetterOp<void> getDatadiff;
};

Callback idataviewer_cbData_dflt;

struct idataviewerCltp : cltp {
    cltp_callback cbData = idataviewer_cbData_dflt;
};

struct idataviewerCltpctxt : cltpctxt {
    void* arg;
    str table;
    uintptr_t word;
};

VEK_DECLARE_LOCAL_INTERFACE(idataviewer);

// For clients.

int idataviewer_register(const idataviewerCltp* port, void* client, void* arg);
int idataviewer_unregister(const idataviewerCltp* port, void* client);
int idataviewer_release(const idataviewerCltp* port, void* client);
int idataviewer_suppress(const idataviewerCltp* port, void* client);
int idataviewer_query(const idataviewerCltp* port, void* client, const str* name, uintptr_t word);
int idataviewer_getTablelist(const idataviewerCltp* port, void* client, void* out);
int idataviewer_getDatadiff(const idataviewerCltp* port, void* client, void* out);

// For servers.

void idataviewer_cbData(const idataviewerSvrp* port, void* server, cltpctxt* client);

} // namespace vek
