// A sheet of items, for clients in the same process.
//
// A query is answered in the caller's table, which must stay in place until the response.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/geometry/pair.h>
#include <vek/interfaces/port.h>

namespace vek {

struct isheetSvrp : svrp {
    RequestOp<void*> register_;
    RequestOp<> unregister;
    GetterOp<bool32> getEnable;
    RequestOp<> release;  ///< events begin to flow
    RequestOp<> suppress; ///< and stop again
    RequestOp<const mstr*, mrcrd*> querystate;
    RequestOp<const mstr*, const str*, mrcrd*> queryvalue;
    RequestOp<const mrcrd*> updatevalue;
    RequestOp<const str*> select;
    RequestOp<bool32> selectall;
    GetterOp<mstr> getItemlist;
    GetterOp<mstr> getStatediff;
    GetterOp<mstr> getValuediff;
    GetterOp<dpair> getSheetdim;
    GetterOp<double> getSheetoffs;
    GetterOp<void> getCylwidth; ///< its type is for the two sides to agree on
};

Callback isheet_cbEnable_dflt, isheet_cbList_dflt, isheet_cbState_dflt, isheet_cbValue_dflt,
    isheet_cbSheetdim_dflt, isheet_cbSheetoffs_dflt;

struct isheetCltp : cltp {
    cltp_callback cbEnable = isheet_cbEnable_dflt;
    cltp_callback cbList = isheet_cbList_dflt;
    cltp_callback cbState = isheet_cbState_dflt;
    cltp_callback cbValue = isheet_cbValue_dflt;
    cltp_callback cbSheetdim = isheet_cbSheetdim_dflt;
    cltp_callback cbSheetoffs = isheet_cbSheetoffs_dflt;
};

struct isheetCltpctxt : cltpctxt {
    void* arg;
    mstr items;
    str text;
    mrcrd* answer;
    mrcrd values;
    bool32 flag;
};

VEK_DECLARE_LOCAL_INTERFACE(isheet);

// For clients.

int isheet_register(const isheetCltp* port, void* client, void* arg);
int isheet_unregister(const isheetCltp* port, void* client);
int isheet_getEnable(const isheetCltp* port, void* client, bool32* enabled);
int isheet_release(const isheetCltp* port, void* client);
int isheet_suppress(const isheetCltp* port, void* client);
int isheet_querystate(const isheetCltp* port, void* client, const mstr* items, mrcrd* result);
int isheet_queryvalue(const isheetCltp* port, void* client, const mstr* items, const str* text,
                      mrcrd* result);
int isheet_updatevalue(const isheetCltp* port, void* client, const mrcrd* values);
int isheet_select(const isheetCltp* port, void* client, const str* item);
int isheet_selectall(const isheetCltp* port, void* client, bool32 flag);
int isheet_getItemlist(const isheetCltp* port, void* client, mstr* items);
int isheet_getStatediff(const isheetCltp* port, void* client, mstr* diff);
int isheet_getValuediff(const isheetCltp* port, void* client, mstr* diff);
int isheet_getSheetdim(const isheetCltp* port, void* client, dpair* dimension);
int isheet_getSheetoffs(const isheetCltp* port, void* client, double* offset);
int isheet_getCylwidth(const isheetCltp* port, void* client, void* width);

// For servers.

void isheet_cbEnable(const isheetSvrp* port, void* server, cltpctxt* client);
void isheet_cbList(const isheetSvrp* port, void* server, cltpctxt* client);
void isheet_cbState(const isheetSvrp* port, void* server, cltpctxt* client);
void isheet_cbValue(const isheetSvrp* port, void* server, cltpctxt* client);
void isheet_cbSheetdim(const isheetSvrp* port, void* server, cltpctxt* client);
void isheet_cbSheetoffs(const isheetSvrp* port, void* server, cltpctxt* client);

} // namespace vek
