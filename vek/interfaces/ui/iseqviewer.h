// A viewer of sequences, for clients in the same process. The words of a query and the outputs of the getters
// are for the two sides to agree on.
#pragma once

#include <vek/interfaces/port.h>

namespace vek {

struct iseqviewerSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    RequestOp<uintptr_t, uintptr_t, uintptr_t> query;
    GetterOp<void> getSeqlist;
    GetterOp<void> getSeqdiff;
    GetterOp<void> getSeqinfo;
    GetterOp<void> getFirst;
    GetterOp<void> getLast;
};

Callback iseqviewer_cbSequence_dflt, iseqviewer_cbSeqinfo_dflt, iseqviewer_cbData_dflt;

struct iseqviewerCltp : cltp {
    cltp_callback cbSequence = iseqviewer_cbSequence_dflt;
    cltp_callback cbSeqinfo = iseqviewer_cbSeqinfo_dflt;
    cltp_callback cbData = iseqviewer_cbData_dflt;
};

struct iseqviewerCltpctxt : cltpctxt {
    void* arg;
    uintptr_t first;
    uintptr_t second;
    uintptr_t third;
};

VEK_DECLARE_LOCAL_INTERFACE(iseqviewer);

// For clients.

int iseqviewer_register(const iseqviewerCltp* port, void* client, void* arg);
int iseqviewer_unregister(const iseqviewerCltp* port, void* client);
int iseqviewer_release(const iseqviewerCltp* port, void* client);
int iseqviewer_suppress(const iseqviewerCltp* port, void* client);
int iseqviewer_query(const iseqviewerCltp* port, void* client, uintptr_t first, uintptr_t second,
                     uintptr_t third);
int iseqviewer_getSeqlist(const iseqviewerCltp* port, void* client, void* out);
int iseqviewer_getSeqdiff(const iseqviewerCltp* port, void* client, void* out);
int iseqviewer_getSeqinfo(const iseqviewerCltp* port, void* client, void* out);
int iseqviewer_getFirst(const iseqviewerCltp* port, void* client, void* out);
int iseqviewer_getLast(const iseqviewerCltp* port, void* client, void* out);

// For servers.

void iseqviewer_cbSequence(const iseqviewerSvrp* port, void* server, cltpctxt* client);
void iseqviewer_cbSeqinfo(const iseqviewerSvrp* port, void* server, cltpctxt* client);
void iseqviewer_cbData(const iseqviewerSvrp* port, void* server, cltpctxt* client);

} // namespace vek
