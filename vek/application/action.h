// Action objects: what an application object does when an attribute changes or a client port opens or closes.
//
// The `upd` actions only keep client ports attached to the servers that they name. The `rsc` actions also
// count the attribute among the object's resources. They hold no state, so one of each serves all classes.
#pragma once

#include <vek/application/port_attr.h>
#include <vek/data/value_attr.h>

namespace vek {

/// Declares the class of an action, its table and `g_<name>`, its one object.
#define VEK_DECLARE_ACTION(name, Action)                                                                     \
    extern const lightspec class_##name;                                                                     \
    extern const Action::Ops vspec_##name;                                                                   \
    extern const Action g_##name

/// These do nothing.
VEK_DECLARE_ACTION(updString, ValueAction<str>);
VEK_DECLARE_ACTION(updStrpair, ValueAction<strpair>);
VEK_DECLARE_ACTION(updMstr, ValueAction<mstr>);
VEK_DECLARE_ACTION(updMstrpair, ValueAction<mstrpair>);
VEK_DECLARE_ACTION(updMrcrd, ValueAction<mrcrd>);
VEK_DECLARE_ACTION(updSvrp, SvrpAction);

/// These attach and detach.
extern const lightspec class_updCltp;
VEK_DECLARE_ACTION(updScltp, ScltpAction);
VEK_DECLARE_ACTION(updMcltp, McltpAction);

/// The value is a resource, which is ready unless it is empty.
VEK_DECLARE_ACTION(rscString, ValueAction<str>);
VEK_DECLARE_ACTION(rscStrpair, ValueAction<strpair>);
VEK_DECLARE_ACTION(rscMstr, ValueAction<mstr>);
VEK_DECLARE_ACTION(rscMstrpair, ValueAction<mstrpair>);
VEK_DECLARE_ACTION(rscMrcrd, ValueAction<mrcrd>);

/// Keeps the port registered under its name, and counts nothing. Opening it is left to the class.
VEK_DECLARE_ACTION(rscSvrp, SvrpAction);

/// The connection is a resource, which is ready while it is open. An optional one counts only with a name.
VEK_DECLARE_ACTION(rscScltpReq, ScltpAction);
VEK_DECLARE_ACTION(rscScltpOpt, ScltpAction);

/// Every channel is a resource, which is ready while it is open. A required port needs at least one channel.
VEK_DECLARE_ACTION(rscMcltpReq, McltpAction);
VEK_DECLARE_ACTION(rscMcltpOpt, McltpAction);

#undef VEK_DECLARE_ACTION

} // namespace vek
