// The three kinds of attribute that name an object's ports on the broker.
//
// A name lives in its port's context, and a list of channels has a live channel for each {key, server name}.
// The attributes only keep these up to date. Registering and attaching is left to their action objects
// (action.h). In every kind, a null action does nothing.
#pragma once

#include <vek/broker/client/cltp.h>
#include <vek/broker/client/svrp.h>
#include <vek/data/attr.h>
#include <vek/objects/mstr.h>

namespace vek {

// Around a change, `preaction` is given the new value while the port has the old, and `postaction` the old
// value while the port has the new.

struct SvrpActionOps : optable {
    void (*iniaction)(void* owner);
    void (*preaction)(void* owner, const svrp* port, str* staged);
    void (*postaction)(void* owner, const svrp* port, str* staged);
};

struct CltpActionOps : optable {
    void (*iniaction)(void* owner);
    void (*openaction)(void* owner, const cltp* port, void* channel);
    void (*closeaction)(void* owner, const cltp* port, void* channel);
};

struct ScltpActionOps : CltpActionOps {
    void (*preaction)(void* owner, const cltp* port, str* staged);
    void (*postaction)(void* owner, const cltp* port, str* staged);
};

struct McltpActionOps : CltpActionOps {
    void (*preaction)(void* owner, const cltp* port, mstrpair* staged);
    void (*postaction)(void* owner, const cltp* port, mstrpair* staged);
    void (*addaction)(void* owner, const cltp* port, void* channel);  ///< once it has its server's name
    void (*rmovaction)(void* owner, const cltp* port, void* channel); ///< before it is destroyed
};

struct SvrpAction : object {
    using Ops = SvrpActionOps;
};

/// What the `action` of an application object's client port points at.
struct CltpAction : object {
    using Ops = CltpActionOps;
};

struct ScltpAction : CltpAction {
    using Ops = ScltpActionOps;
};

struct McltpAction : CltpAction {
    using Ops = McltpActionOps;
};

/// The name under which a server port registers. It is staged as a str.
struct attrSvrp : attr {
    const svrp* port;
    const SvrpAction* action;

    str* value_in(void* owner) const { return &svrp_context(port, owner)->name; }
};

/// The server to which a single-connection client port attaches. It is staged as a str.
struct attrScltp : attr {
    const cltp* port;
    const ScltpAction* action;

    str* value_in(void* owner) const { return &cltp_context(port, owner)->name; }
};

/// The channels of a multi-connection client port, an mstrpair in the object and when staged. A list is
/// refused if its text cannot be read, if a key occurs twice, or if its channels cannot be reserved.
struct attrMcltp : attr {
    uint32_t value_offset;
    const cltp* port;
    const McltpAction* action;

    mstrpair* value_in(void* owner) const { return at_offset<mstrpair>(owner, value_offset); }
};

// These declare attrSvrp_class_init, attrSvrp_class_term, attrScltp_class_init, attrScltp_class_term,
// attrMcltp_class_init, attrMcltp_class_term.
VEK_DECLARE_ATTR_CLASS(attrSvrp);
VEK_DECLARE_ATTR_CLASS(attrScltp);
VEK_DECLARE_ATTR_CLASS(attrMcltp);

} // namespace vek
