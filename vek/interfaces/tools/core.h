// The one implementation behind all tool contexts, and the macros that give it each interface's names.
#pragma once

#include <vek/interfaces/kit/parameters.h>
#include <vek/interfaces/tools/tool.h>

namespace vek::tools {

template <class Spec = iactspec>
const Spec* spec_of(const ToolContext* self)
{
    return static_cast<const Spec*>(self->port->spec);
}

/// Keeps a record in memory while hooks and callbacks run, any of which may detach its client.
class Hold {
public:
    Hold(ToolContext* context, pfrep* record);

    /// Holds a connected client's record, if it has one.
    explicit Hold(const cltpctxt* client);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    /// Whether there is a record, and it has not been destroyed meanwhile.
    explicit operator bool() const { return record && record->state != PfrepState::Leaving; }

    template <class Spec = iactspec>
    const Spec* spec() const
    {
        return spec_of<Spec>(context);
    }

    ToolContext* const context;
    pfrep* const record;
};

// The context.

void init(ToolContext* self, const svrp* port, const objcthnd* records);
void term(ToolContext* self);
void close(ToolContext* self, void* tool);
pfrep* create(ToolContext* self, const void* key);
void destroy(ToolContext* self, pfrep* record);
void move(ToolContext* self, pfrep* record, PfrepState state);
void unregister(ToolContext* self, void* tool, pfrep* record);

using Raise = void (*)(const svrp* port, void* server, cltpctxt* client);
void raise(ToolContext* self, pfrep* record, uint32_t handle, Raise event);
void enable(ToolContext* self, pfrep* record, uint32_t handle, bool32 enabled, Raise event);

/// What a client's requests and its leaving do. A tool that differs derives from this and hides a step.
struct Steps {
    static pfrep* create(ToolContext* self, const void* key) { return tools::create(self, key); }
    static void activate(void*, const Hold& held) { move(held.context, held.record, PfrepState::Active); }
    static void deactivate(void*, const Hold& held) { move(held.context, held.record, PfrepState::Passive); }
};

/// For the tools that keep one record to a key, however often they are asked for one.
struct UniqueRecords : Steps {
    static pfrep* create(ToolContext* self, const void* key);
};

template <class Steps>
void withdraw(void* tool, const Hold& held)
{
    Steps::deactivate(tool, held);
    if (held)
        unregister(held.context, tool, held.record);
}

// The spec.

int spec_init(const iactspec* spec, void* tool, const svrp* port);

inline ToolContext* context_in(const svrpspec* spec, void* tool)
{
    return at_offset<ToolContext>(tool, spec->offset);
}

template <class Steps>
constexpr iactspec_ops spec_table(const lightspec& spec_class)
{
    const auto detach = [](const iactspec* spec, void* tool, pfrep* record) {
        const Hold held(context_in(spec, tool), record);
        withdraw<Steps>(tool, held);
        destroy(held.context, record);
    };
    const svrpspec_ops context{
        .ctxt_init = adapt<spec_init>,
        .ctxt_term = [](const svrpspec* spec, void* tool) { term(context_in(spec, tool)); },
        .ctxt_close = [](const svrpspec* spec, void* tool) { close(context_in(spec, tool), tool); },
    };
    const iactspec_ops records{
        .pform_attach = [](const iactspec* spec, void* tool,
                           const void* key) { return Steps::create(context_in(spec, tool), key); },
        .pform_detach = detach,
    };
    return extend(extend(optable{&spec_class}, context), records);
}

// The port.

/// Runs `step` (held record) for a request, and answers with its result or 0, unless the client has gone.
void answer(cltpctxt* client, auto step)
{
    const Hold held(client);
    if (!held)
        return cltpctxt_respond(client, -1);

    int result = 0;
    if constexpr (std::is_void_v<decltype(step(held))>)
        step(held);
    else
        result = step(held);
    if (held)
        cltpctxt_respond(client, static_cast<int16_t>(result));
}

template <auto step>
void bookkeeping(void* tool, cltpctxt* client)
{
    answer(client, [&](const Hold& held) { step(tool, held); });
}

void register_request(void* tool, cltpctxt* client, void* arg);
int get_enable(cltpctxt* client, bool32* enabled);

/// What a client must be for its request to reach the hook. Otherwise it is answered -1.
enum class Needs { Registered, RegisteredAndEnabled };

/// Whether the hook's result is the response even if the spec leaves responding to the tool.
enum class Answers { AsSpecSays, Always };

template <auto hook, Needs needs, Answers answers = Answers::AsSpecSays>
void request(void* tool, cltpctxt* client, auto... arguments)
{
    const Hold held(client);
    if (!held || !held.record->handle || (needs == Needs::RegisteredAndEnabled && !held.record->enable))
        return cltpctxt_respond(client, -1);

    const auto call_hook = [&](const Hold&) {
        return kit::member_of<hook>(held.spec())(tool, held.record, arguments...);
    };
    if (answers == Answers::Always || held.spec()->respond)
        answer(client, call_hook);
    else
        call_hook(held);
}

/// Asked for all clients at once, a tool has nothing to say: 0, with the outputs untouched.
template <auto hook>
int getter(void* tool, cltpctxt* client, auto... outputs)
{
    const Hold held(client);
    return held ? kit::member_of<hook>(held.spec())(tool, held.record, outputs...) : 0;
}

} // namespace vek::tools

// clang-format off
/// Define what the VEK_DECLARE_TOOL macros declare. `Steps` is tools::Steps or derives from it.
#define VEK_TOOL(If, name, Steps)                                                                            \
    constinit const lightspec class_if##If##Spec{"if" #If "Spec", &vspec_if##If##Spec, &class_iactspec};     \
    constinit const iactspec_ops vspec_if##If##Spec = tools::spec_table<Steps>(class_if##If##Spec);          \
    void if##If##Ctxt_init(if##If##Ctxt* self, const name##Svrp* port, const objcthnd* records)              \
    { tools::init(self, port, records); }                                                                    \
    void if##If##Ctxt_term(if##If##Ctxt* self) { tools::term(self); }                                        \
    void if##If##Ctxt_close(if##If##Ctxt* self, void* tool) { tools::close(self, tool); }                    \
    pfrep* if##If##Ctxt_pfrep_create(if##If##Ctxt* self, const void* key) { return Steps::create(self, key); } \
    void if##If##Ctxt_pfrep_destroy(if##If##Ctxt* self, pfrep* record) { tools::destroy(self, record); }     \
    int if##If##Ctxt_register(if##If##Ctxt* self, void* tool, pfrep* record, void* arg)                      \
    { return iactspec_pfrep_register(tools::spec_of(self), tool, record, arg); }                             \
    void if##If##Ctxt_unregister(if##If##Ctxt* self, void* tool, pfrep* record)                              \
    { tools::unregister(self, tool, record); }                                                               \
    void name##_register_tool(void* tool, cltpctxt* client, void* arg)                                       \
    { tools::register_request(tool, client, arg); }                                                          \
    VEK_TOOL_STEP(name##_unregister_tool, tools::withdraw<Steps>)

#define VEK_TOOL_RELEASE(If, name, Steps)                                                                    \
    void if##If##Ctxt_release(if##If##Ctxt* self, pfrep* record) { tools::move(self, record, PfrepState::Active); } \
    void if##If##Ctxt_suppress(if##If##Ctxt* self, pfrep* record) { tools::move(self, record, PfrepState::Passive); } \
    VEK_TOOL_STEP(name##_release_tool, Steps::activate)

#define VEK_TOOL_ENABLE(If, name)                                                                            \
    void if##If##Ctxt_enable(if##If##Ctxt* self, pfrep* record, uint32_t handle, bool32 enable)              \
    { tools::enable(self, record, handle, enable, adapt<name##_cbEnable>); }                                 \
    int name##_getEnable_tool(void*, cltpctxt* client, bool32* enabled) { return tools::get_enable(client, enabled); } \
    static_assert(true)

/// Defines a request without arguments that is one of the steps.
#define VEK_TOOL_STEP(function, step)                                                                        \
    void function(void* tool, cltpctxt* client) { tools::bookkeeping<step>(tool, client); }                  \
    static_assert(true)

/// Defines the port operation `function` by a hook of the spec that takes `count` arguments of its own.
#define VEK_TOOL_REQUEST(function, hook, count, ...)                                                         \
    void function(void* tool, cltpctxt* client VEK_PARAMETERS_##count(hook))                                 \
    { tools::request<hook, __VA_ARGS__>(tool, client VEK_ARGUMENTS_##count); }                               \
    static_assert(true)
#define VEK_TOOL_GETTER(function, hook, count)                                                               \
    int function(void* tool, cltpctxt* client VEK_PARAMETERS_##count(hook))                                  \
    { return tools::getter<hook>(tool, client VEK_ARGUMENTS_##count); }                                      \
    static_assert(true)

/// Defines a ToolEvent by the interface's own event.
#define VEK_TOOL_EVENT(Context, function, event)                                                             \
    void function(Context* self, pfrep* record, uint32_t handle) { tools::raise(self, record, handle, adapt<event>); } \
    static_assert(true)
// clang-format on
