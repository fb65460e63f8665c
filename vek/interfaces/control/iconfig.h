// Changing a server's configuration in a transaction: begin, update, prepare, and then commit or cancel.
//
// An update gives every selected attribute (AttrSel) the field "Value" of the first record of `value`.
#pragma once

#include <vek/data/rcrddef.h>
#include <vek/interfaces/port.h>

namespace vek {

/// One attribute of one {class, object}.
VEK_DECLARE_RECORD(AttrSel);
extern const rcrddscr* const iconfig_rdfAttrSel;

/// The same with its value.
VEK_DECLARE_RECORD(QueryRes);
extern const rcrddscr* const iconfig_rdfQueryRes;

struct iconfigSvrp : svrp {
    GetterOp<int16_t> getState; ///< of the transaction
    RequestOp<> begin;
    RequestOp<> prepare; ///< has the server check the new values
    RequestOp<> recur;   ///< goes back from prepared to begun
    RequestOp<> commit;
    RequestOp<> cancel;
    RequestOp<const mrcrd*, const mrcrd*> update;
    RequestOp<const mrcrd*> query; ///< gives QueryRes
};

Callback iconfig_cbState_dflt;

struct iconfigCltp : cltp {
    cltp_callback cbState = iconfig_cbState_dflt;
};

struct iconfigCltpctxt : cltpctxt {
    mrcrd selection;
    mrcrd value;
    mrcrd query_result;
};

// Declares iconfig_init, iconfig_term.
VEK_DECLARE_INTERFACE(iconfig);

// For clients.

int iconfig_getState(const iconfigCltp* port, void* client, int16_t* state);
int iconfig_begin(const iconfigCltp* port, void* client);
int iconfig_prepare(const iconfigCltp* port, void* client);
int iconfig_recur(const iconfigCltp* port, void* client);
int iconfig_commit(const iconfigCltp* port, void* client);
int iconfig_cancel(const iconfigCltp* port, void* client);
int iconfig_update(const iconfigCltp* port, void* client, const mrcrd* selection, const mrcrd* value);
int iconfig_query(const iconfigCltp* port, void* client, const mrcrd* selection);

/// Copy the result of a query. It is there while `cbRespond` runs, and empty at other times.
void iconfig_query_readres(const iconfigCltp* port, void* client, mrcrd* result);

// For servers.

/// Leave the result with the client before responding. Nothing happens unless that query is being executed.
void iconfig_query_setres(cltpctxt* client, const mrcrd* result);

void iconfig_cbState(const iconfigSvrp* port, void* server, cltpctxt* client);

} // namespace vek
