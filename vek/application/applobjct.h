// Application objects: the things that a configuration file names. They own ports, carry attributes, and run
// a state machine that hears when they become ready and when they stop being so.
//
// Readiness is two counters. Whatever an object needs, be it a value, an open connection or having been
// started, is one resource, and the object is ready while all of its resources are. A commit may upset
// several at once, so during it only the net change is reported.
//
// The class is abstract. applclass.h has the short way to derive from it.
#pragma once

#include <vek/broker/client/commobjct.h>
#include <vek/broker/client/commque.h>
#include <vek/data/attr.h>
#include <vek/kernel/fsm.h>
#include <vek/objects/objcthnd.h>

#include <span>

namespace vek {

/// The events of an object's state machine, whose context is the object.
enum ApplEvent : int16_t {
    appl_begun,     ///< a configuration transaction
    appl_committed, ///< follows the readiness event of the commit, if there is one
    appl_aborted,
    appl_ready,
    appl_not_ready,
    appl_changed, ///< a resource has changed, and the readiness has not
};

/// One row of a class's attribute table, which ends with a null name.
struct attrentry {
    const char* name;
    const attr* attribute;
};

struct applobjct;

/// Gives the attributes their defaults, and starts the state machine.
void __applobjct_oninit(objct* self);

/// Stops the object, and unregisters its server ports.
void __applobjct_onterm(objct* self);

void __applobjct_sendreq(commobjct* self, cltpctxt* client);
void __applobjct_cancelreq(commobjct* self, cltpctxt* client);
int __applobjct_attr_check(applobjct* self, void* staging);
void __applobjct_attr_preupd(applobjct* self, void* staging);
void __applobjct_attr_postupd(applobjct* self, void* staging);

struct applobjct_ops : commobjct_ops {
    const objcthnd* (*get_prodhnd)(); ///< makes the class's objects, and keeps their names
    const fsmstate* (*get_initstate)();
    const attrentry* (*get_attrtbl)();
    uint32_t (*get_cfgsize)(); ///< the bytes that the staged values take

    /// Tests the staged values against each other. Negative refuses them.
    int (*attr_check)(applobjct* self, void* staging) = __applobjct_attr_check;
    /// Before and after the values are taken over. Afterwards the staging area holds the old ones.
    void (*attr_preupd)(applobjct* self, void* staging) = __applobjct_attr_preupd;
    void (*attr_postupd)(applobjct* self, void* staging) = __applobjct_attr_postupd;
};

enum class ConfigState : uint8_t { Idle, Begun, Committing };

struct applobjct : commobjct {
    using Ops = applobjct_ops;
    commque requests;
    fsm machine;
    cbrec on_destruct; ///< set by the configuration record that points at this object, if there is one
    uint32_t resources;
    uint32_t ready_resources;
    ConfigState config_state;
    uint8_t verbosity; ///< 0 is silent
    bool change_pending;
    bool started;
    bool selected; ///< only while the registry works on a selection
};

/// The table holds the defaults. Its six getters are null.
VEK_DECLARE_CLASS(applobjct, applobjct_ops);

/// The class's operations, which its descriptor reaches when its use count leaves or reaches 0. The first
/// builds the descriptors of the records in which the port attributes report (applobjct_config.h): 0, or -1
/// with none built. The second releases them.
int applobjct_class_init();
void applobjct_class_term();

/// The object starts out ready. Null, with everything undone, if an attribute cannot be initialised.
applobjct* applobjct_construct(applobjct* self, void* argument);
void applobjct_destruct(applobjct* self);

std::span<const attrentry> applobjct_attributes(const applobjct* self);

/// The key under which its product keeps the object.
Str applobjct_name(const applobjct* self);

// Readiness. Each of these changes the counts and then delivers at most one event.

/// One resource more or less, which is or was `ready`.
void applobjct_rsc_add(applobjct* self, int ready);
void applobjct_rsc_remove(applobjct* self, int ready);

/// A counted resource has become ready, has stopped being so, or has changed its value.
void applobjct_rsc_ready(applobjct* self);
void applobjct_rsc_fault(applobjct* self);
void applobjct_rsc_change(applobjct* self);

/// 1 if the object is ready, else 0.
int applobjct_rsc_check(const applobjct* self);

/// Being started is a resource like any other. Starting or stopping twice does nothing.
void applobjct_start(applobjct* self);
void applobjct_stop(applobjct* self);

/// Hold the requests of clients back, and let them run again.
void applobjct_halt(applobjct* self);
void applobjct_run(applobjct* self);

// Diagnostics.

/// Takes the low four bits of `level`.
void applobjct_set_verbose(applobjct* self, int32_t level);

/// Prints the object's name and then the text, and gives the text's length. A silent object gives 0.
[[gnu::format(printf, 2, 3)]] int applobjct_diagn(const applobjct* self, const char* format, ...);

/// The same for a line that even a silent object prints.
[[gnu::format(printf, 2, 3)]] int applobjct_report(const applobjct* self, const char* format, ...);

// For the slots of an application object's ports. Each prints a diagnostic line.

/// Accepts every client.
int applobjct_attachreq(applobjct* self, const svrp* port, cltpctxt* client);
void applobjct_attachackn(applobjct* self, cltpctxt* client);
void applobjct_detach(applobjct* self, cltpctxt* client);
void applobjct_abort(applobjct* self, cltpctxt* client);

void applobjct_cbConnect(applobjct* self, const cltp* port, void* channel);
void applobjct_cbDisconn(applobjct* self, const cltp* port, void* channel);
void applobjct_cbAbort(applobjct* self, const cltp* port, void* channel);
void applobjct_cbRespond(applobjct* self, const cltp* port, void* channel);

/// These two also tell the port's action object, so a callback that replaces one must call it.
void applobjct_cbOpen(applobjct* self, const cltp* port, void* channel);
void applobjct_cbClose(applobjct* self, const cltp* port, void* channel);

} // namespace vek
