// A list of items that clients browse, query and select from. What the texts mean is the server's business.
//
// Each client is told its own differences. A query is answered in the caller's table, whose definition says
// which fields are wanted, and which must stay in place until the response.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/interfaces/port.h>

namespace vek {

/// The two outputs of `getListdiff`, side by side.
struct ilistbrowser_diff {
    Mstr first;
    Mstr second;
};

struct ilistbrowserSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<bool32> getEnable;
    RequestOp<> release;        ///< events begin to flow
    RequestOp<bool32> suppress; ///< and stop again
    RequestOp<const mstr*, mrcrd*> querystate;
    RequestOp<const mstr*, const str*, mrcrd*> queryvalue;
    RequestOp<const str*> select;
    RequestOp<bool32> selectall;
    GetterOp<mstrpair> getValuedef;
    GetterOp<mstr> getItemlist;
    GetterOp<mstr, mstr> getListdiff;
    GetterOp<mstr> getStatediff;
    GetterOp<mstr> getValuediff;
    RequestOp<const str*> setCursor;
    GetterOp<str> getCursor;
};

Callback ilistbrowser_cbEnable_dflt, ilistbrowser_cbList_dflt, ilistbrowser_cbState_dflt,
    ilistbrowser_cbValue_dflt, ilistbrowser_cbCursor_dflt;

struct ilistbrowserCltp : cltp {
    cltp_callback cbEnable = ilistbrowser_cbEnable_dflt;
    cltp_callback cbList = ilistbrowser_cbList_dflt;   ///< the item list and its difference
    cltp_callback cbState = ilistbrowser_cbState_dflt; ///< the state difference
    cltp_callback cbValue = ilistbrowser_cbValue_dflt; ///< the value difference
    cltp_callback cbCursor = ilistbrowser_cbCursor_dflt;
};

struct ilistbrowserCltpctxt : cltpctxt {
    void* arg;
    bool32 flag;
    str text;
    mstr items;
    mrcrd* answer; ///< the caller's table
    mrcrd reply;   ///< stands in for that of a caller in another process
};

// Declares ilistbrowser_init, ilistbrowser_term.
VEK_DECLARE_INTERFACE(ilistbrowser);

// For clients.

int ilistbrowser_register(const ilistbrowserCltp* port, void* client, void* arg);
int ilistbrowser_unregister(const ilistbrowserCltp* port, void* client);
int ilistbrowser_getEnable(const ilistbrowserCltp* port, void* client, bool32* enabled);
int ilistbrowser_release(const ilistbrowserCltp* port, void* client);
int ilistbrowser_suppress(const ilistbrowserCltp* port, void* client, bool32 flag);
int ilistbrowser_querystate(const ilistbrowserCltp* port, void* client, const mstr* items, mrcrd* result);
int ilistbrowser_queryvalue(const ilistbrowserCltp* port, void* client, const mstr* items, const str* text,
                            mrcrd* result);
int ilistbrowser_select(const ilistbrowserCltp* port, void* client, const str* item);
int ilistbrowser_selectall(const ilistbrowserCltp* port, void* client, bool32 flag);
int ilistbrowser_getValuedef(const ilistbrowserCltp* port, void* client, mstrpair* valuedef);
int ilistbrowser_getItemlist(const ilistbrowserCltp* port, void* client, mstr* items);
int ilistbrowser_getListdiff(const ilistbrowserCltp* port, void* client, mstr* first, mstr* second);
int ilistbrowser_getStatediff(const ilistbrowserCltp* port, void* client, mstr* diff);
int ilistbrowser_getValuediff(const ilistbrowserCltp* port, void* client, mstr* diff);
int ilistbrowser_setCursor(const ilistbrowserCltp* port, void* client, const str* cursor);
int ilistbrowser_getCursor(const ilistbrowserCltp* port, void* client, str* cursor);

/// Does nothing, and belongs to no event.
Callback ilistbrowser_cbResult_dflt;

// For servers.

/// Copy the answer into the caller's table, if that query is the request being executed; else do nothing.
void ilistbrowser_querystate_result(cltpctxt* client, const mrcrd* result);
void ilistbrowser_queryvalue_result(cltpctxt* client, const mrcrd* result);

void ilistbrowser_cbEnable(const ilistbrowserSvrp* port, void* server, cltpctxt* client);
void ilistbrowser_cbList(const ilistbrowserSvrp* port, void* server, cltpctxt* client);
void ilistbrowser_cbState(const ilistbrowserSvrp* port, void* server, cltpctxt* client);
void ilistbrowser_cbValue(const ilistbrowserSvrp* port, void* server, cltpctxt* client);
void ilistbrowser_cbCursor(const ilistbrowserSvrp* port, void* server, cltpctxt* client);

} // namespace vek
