// The results of an inspection or a measurement, for clients in the same process. What the mode, a query and
// the outputs of `getResult` mean is for the two sides to agree on.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

/// The 32 bytes that a query points at.
struct iresultQuery {
    uint32_t words[8];
};

struct iresultSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<int16_t> getMode;
    GetterOp<void, void> getResult;
    RequestOp<const void*, uintptr_t> results_query;
    RequestOp<const void*, uintptr_t> stats_query;
};

Callback iresult_cbMode_dflt, iresult_cbResult_dflt;

struct iresultCltp : cltp {
    cltp_callback cbMode = iresult_cbMode_dflt;
    cltp_callback cbResult = iresult_cbResult_dflt;
};

struct iresultCltpctxt : cltpctxt {
    void* arg;
    iresultQuery query;
    uintptr_t param;
};

VEK_DECLARE_LOCAL_INTERFACE(iresult);

// For clients.

int iresult_register(const iresultCltp* port, void* client, void* arg);
int iresult_unregister(const iresultCltp* port, void* client);
int iresult_getMode(const iresultCltp* port, void* client, int16_t* mode);
int iresult_getResult(const iresultCltp* port, void* client, void* a, void* b);
/// Send a copy of the 32 bytes at `query`, which the caller may release at once. -1 without a block, or
/// when the context is not open or holds a request.
int iresult_results_query(const iresultCltp* port, void* client, const void* query, uintptr_t param);
int iresult_stats_query(const iresultCltp* port, void* client, const void* query, uintptr_t param);

// For servers.

void iresult_cbMode(const iresultSvrp* port, void* server, cltpctxt* client);
void iresult_cbResult(const iresultSvrp* port, void* server, cltpctxt* client);

} // namespace vek
