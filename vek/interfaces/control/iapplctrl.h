// Control of an application from outside: its end, the starting and stopping of its objects, and queries.
//
// A selection is a list of {class, object} pairs, in which "*" stands for all. Whoever can reach the broker
// may make any of these requests.
#pragma once

#include <vek/data/rcrddef.h>
#include <vek/interfaces/port.h>

namespace vek {

/// A class and the {name, type} pairs of its attributes.
VEK_DECLARE_RECORD(ClassRes);
extern const rcrddscr* const iapplctrl_rdfClassRes;

/// An object and how it is doing.
VEK_DECLARE_RECORD(ObjctRes);
extern const rcrddscr* const iapplctrl_rdfObjctRes;

/// An attribute and its value.
VEK_DECLARE_RECORD(AttrRes);
extern const rcrddscr* const iapplctrl_rdfAttrRes;

struct iapplctrlSvrp : svrp {
    RequestOp<> shutdown;
    RequestOp<const mstrpair*> start;
    RequestOp<const mstrpair*> stop;
    RequestOp<const mstrpair*> restart;
    RequestOp<const mstrpair*, bool32> set_verbose;
    RequestOp<const mstr*> query_class;                    ///< gives ClassRes
    RequestOp<const mstrpair*> query_objct;                ///< gives ObjctRes
    RequestOp<const strpair*, const mstrpair*> query_attr; ///< of one {class, object}; gives AttrRes
};

struct iapplctrlCltp : cltp {};

struct iapplctrlCltpctxt : cltpctxt {
    mstrpair selection; ///< of objects, or of one object's attributes
    bool32 verbose;
    mstr classes;
    strpair objct;

    mrcrd class_result;
    mrcrd objct_result;
    mrcrd attr_result;
};

// Declares iapplctrl_init, iapplctrl_term.
VEK_DECLARE_INTERFACE(iapplctrl);

// For clients.

int iapplctrl_shutdown(const iapplctrlCltp* port, void* client);
int iapplctrl_start(const iapplctrlCltp* port, void* client, const mstrpair* selection);
int iapplctrl_stop(const iapplctrlCltp* port, void* client, const mstrpair* selection);
int iapplctrl_restart(const iapplctrlCltp* port, void* client, const mstrpair* selection);
int iapplctrl_set_verbose(const iapplctrlCltp* port, void* client, const mstrpair* selection, bool32 verbose);
int iapplctrl_query_class(const iapplctrlCltp* port, void* client, const mstr* classes);
int iapplctrl_query_objct(const iapplctrlCltp* port, void* client, const mstrpair* selection);
int iapplctrl_query_attr(const iapplctrlCltp* port, void* client, const strpair* objct,
                         const mstrpair* attributes);

/// Copy the result of a query. It is there while `cbRespond` runs, and empty at other times.
void iapplctrl_query_class_readres(const iapplctrlCltp* port, void* client, mrcrd* result);
void iapplctrl_query_objct_readres(const iapplctrlCltp* port, void* client, mrcrd* result);
void iapplctrl_query_attr_readres(const iapplctrlCltp* port, void* client, mrcrd* result);

// For servers.

/// Leave the result with the client before responding. Nothing happens unless that query is being executed.
void iapplctrl_query_class_setres(cltpctxt* client, const mrcrd* result);
void iapplctrl_query_objct_setres(cltpctxt* client, const mrcrd* result);
void iapplctrl_query_attr_setres(cltpctxt* client, const mrcrd* result);

} // namespace vek
