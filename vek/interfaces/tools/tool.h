// Tools: servers, as a rule elements of a user interface, that serve one interface to many clients.
//
// The tool's context keeps a record for each client: whether it has registered, whether events reach it, and
// whether the tool is enabled for it. The library answers the bookkeeping requests and asks the hooks of the
// tool's spec for the rest. A hook or a client's callback may detach any client.
//
//     struct label : commobjct { ifStrDisplayCtxt display; ... };
//
//     constexpr auto spec = tool_spec<ifStrDisplaySpec>(VEK_OFFSETOF(label, display),
//         {.register_ = adapt<label_register>, .enable = true},
//         {.getInfo = adapt<label_info>, .getValue = adapt<label_text>});
//     constexpr istrdisplaySvrp Display = tool_port(spec);
//
// Getters answer per client, so a remote client's full state says only that the tool is enabled; its own
// values reach it through events.
#pragma once

#include <vek/interfaces/port.h>
#include <vek/interfaces/tools/pfrep.h>

namespace vek {

/// What all tool contexts are. A record is on the list that its state names.
struct ToolContext : svrpctxt {
    objctman man;
    bool32 enable; ///< what a new record starts with
    list active;
    list passive;
    list leaving;
};

/// A hook that is about one client.
template <class Result, class... Arguments>
using ToolHook = Result (*)(void* tool, pfrep* record, Arguments... arguments);

struct iactspec;

struct iactspec_ops : svrpspec_ops {
    pfrep* (*pform_attach)(const iactspec* self, void* tool, const void* key);
    void (*pform_detach)(const iactspec* self, void* tool, pfrep* record);
};

/// What all tool specs have. Each interface adds its own hooks. Only those with a default may be left out.
struct iactspec : svrpspec {
    using Ops = iactspec_ops;

    const char* product = "pfrep"; ///< makes the records
    bool32 respond; ///< whether a request is answered as its hook returns, or later by the tool

    /// Gives the client a handle, or 0 to refuse it.
    uint32_t (*register_)(void* tool, void* arg);
    void (*unregister)(void* tool, uint32_t handle) = [](void*, uint32_t) {};

    /// The client aborts its request, unregisters or leaves.
    ToolHook<void> abort = [](void*, pfrep*) {};

    bool32 enable; ///< the context's at first; the viewers have no such flag
};

extern const lightspec class_iactspec;

/// The spec of a tool whose context lies at that offset.
template <class Spec>
constexpr Spec tool_spec(uint32_t offset, iactspec common, const Spec& hooks)
{
    common.vspec = spec_class(static_cast<const Spec*>(nullptr));
    common.offset = offset;
    return extend(common, hooks);
}

/// The client that a record is for. Null for a null record.
cltpctxt* tool_client(const ToolContext* context, const pfrep* record);

/// Calls the register hook unless the record has a handle already. 0, or -1 if the hook refuses.
int iactspec_pfrep_register(const iactspec* self, void* tool, pfrep* record, void* arg);

/// Takes the record's handle, if it has one, and gives it to the unregister hook.
void iactspec_pfrep_unregister(const iactspec* self, void* tool, pfrep* record);

/// The connection slots of every tool's port. A client is refused if no record can be made for it.
int tool_attachreq(void* tool, const svrp* port, cltpctxt* client);
void tool_attachackn(void* tool, cltpctxt* client);
void tool_detach(void* tool, cltpctxt* client);
void tool_abort(void* tool, cltpctxt* client);

inline constexpr svrp tool_connection = [] {
    svrp slots{}; // assigned, since a designated list would leave the base out
    slots.attachreq = tool_attachreq;
    slots.attachackn = tool_attachackn;
    slots.detach = tool_detach;
    slots.abort = tool_abort;
    return slots;
}();

/// Raises an event for one record's client if that is active. Without a record: for every active client that
/// is registered with `handle`, or with any if that is 0.
template <class Context>
using ToolEvent = void(Context* self, pfrep* record, uint32_t handle);

} // namespace vek

// clang-format off
/// Declares the context `if<If>Ctxt` and the class of the spec `if<If>Spec`, which comes first.
#define VEK_DECLARE_TOOL(If, name)                                                                           \
    struct if##If##Ctxt : ToolContext {};                                                                    \
    extern const lightspec class_if##If##Spec;                                                               \
    extern const iactspec_ops vspec_if##If##Spec;                                                            \
    constexpr const optable* spec_class(const if##If##Spec*) { return &vspec_if##If##Spec; }                 \
                                                                                                             \
    /* The spec calls these two for a tool whose port is in its table. The end destroys records without hooks. */ \
    void if##If##Ctxt_init(if##If##Ctxt* self, const name##Svrp* port, const objcthnd* records);             \
    void if##If##Ctxt_term(if##If##Ctxt* self);                                                              \
    /* Makes every client passive and unregisters it, as the closing of the port does. */                    \
    void if##If##Ctxt_close(if##If##Ctxt* self, void* tool);                                                 \
    /* A passive record, or null; `key` is the address of a cltpctxt*. Neither function calls a hook. */     \
    pfrep* if##If##Ctxt_pfrep_create(if##If##Ctxt* self, const void* key);                                   \
    void if##If##Ctxt_pfrep_destroy(if##If##Ctxt* self, pfrep* record);                                      \
    /* What the client's requests do, on the tool's own initiative and without a response. */                \
    int if##If##Ctxt_register(if##If##Ctxt* self, void* tool, pfrep* record, void* arg);                     \
    void if##If##Ctxt_unregister(if##If##Ctxt* self, void* tool, pfrep* record);                             \
                                                                                                             \
    void name##_register_tool(void* tool, cltpctxt* client, void* arg);                                      \
    void name##_unregister_tool(void* tool, cltpctxt* client)

/// For an interface with value events: makes a record active, and passive again.
#define VEK_DECLARE_TOOL_RELEASE(If, name)                                                                   \
    void if##If##Ctxt_release(if##If##Ctxt* self, pfrep* record);                                            \
    void if##If##Ctxt_suppress(if##If##Ctxt* self, pfrep* record);                                           \
    void name##_release_tool(void* tool, cltpctxt* client)

/// For one with an enable flag: sets it for one record, or for those chosen by `handle` as in a ToolEvent and
/// for all later clients. Each client whose flag changes is told, active or not.
#define VEK_DECLARE_TOOL_ENABLE(If, name)                                                                    \
    void if##If##Ctxt_enable(if##If##Ctxt* self, pfrep* record, uint32_t handle, bool32 enable);             \
    int name##_getEnable_tool(void* tool, cltpctxt* client, bool32* enabled)
// clang-format on
