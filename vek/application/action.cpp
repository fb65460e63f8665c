#include <vek/application/action.h>
#include <vek/application/applobjct.h>

namespace vek {

namespace {

void no_action() {}

constexpr auto nothing = adapt<no_action>;

// Values. An action runs only for a change, so of the old value and the new at most one is empty.

bool is_empty(const str* value)
{
    return str_empty(value);
}

bool is_empty(const strpair* value)
{
    return str_empty(&value->first) && str_empty(&value->second);
}

bool is_empty(const auto* array)
{
    return array->empty();
}

template <class T>
struct ValueResource {
    static void iniaction(applobjct* owner, T* value) { applobjct_rsc_add(owner, !is_empty(value)); }

    static void preaction(applobjct* owner, T*, T* next)
    {
        if (is_empty(next))
            applobjct_rsc_fault(owner);
    }

    static void postaction(applobjct* owner, T* value, T* previous)
    {
        if (is_empty(previous))
            applobjct_rsc_ready(owner);
        else if (!is_empty(value))
            applobjct_rsc_change(owner);
    }

    static constexpr ValueActionOps<T> table{{}, adapt<iniaction>, adapt<preaction>, adapt<postaction>};
};

template <class T>
constexpr ValueActionOps<T> ignored_value{{}, nothing, nothing, nothing};

// Server ports.

void unregister_server(applobjct* owner, const svrp* port)
{
    svrp_unregister(port, owner);
}

void register_server(applobjct* owner, const svrp* port)
{
    if (!str_empty(&svrp_context(port, owner)->name))
        svrp_register(port, owner);
}

constexpr SvrpActionOps ignored_server{{}, nothing, nothing, nothing};
constexpr SvrpActionOps registered_server{{}, nothing, adapt<unregister_server>, adapt<register_server>};

// Client ports.

void add_missing_resource(applobjct* owner)
{
    applobjct_rsc_add(owner, false);
}

constexpr CltpActionOps uncounted{{}, nothing, nothing, nothing};
constexpr CltpActionOps optional{{}, nothing, adapt<applobjct_rsc_ready>, adapt<applobjct_rsc_fault>};
constexpr CltpActionOps required{
    {}, adapt<add_missing_resource>, adapt<applobjct_rsc_ready>, adapt<applobjct_rsc_fault>};

bool has_name(const cltp* port, const void* channel)
{
    return !str_empty(&cltp_context(port, channel)->name);
}

/// Gives whether the connection was open. No callback tells of this closing.
bool detach(const cltp* port, void* channel)
{
    const bool was_open = cltp_context(port, channel)->open;
    cltp_detach(port, channel);
    return was_open;
}

// With a single connection.

void detach_client(applobjct* owner, const cltp* port)
{
    cltp_detach(port, owner);
}

void attach_client(applobjct* owner, const cltp* port)
{
    if (has_name(port, owner))
        cltp_attach(port, owner);
}

void detach_required(applobjct* owner, const cltp* port)
{
    if (detach(port, owner))
        applobjct_rsc_fault(owner);
}

void detach_optional(applobjct* owner, const cltp* port, const str* next)
{
    if (!has_name(port, owner))
        return;
    if (str_empty(next))
        applobjct_rsc_remove(owner, detach(port, owner));
    else
        detach_required(owner, port);
}

void attach_optional(applobjct* owner, const cltp* port, const str* previous)
{
    if (has_name(port, owner) && str_empty(previous))
        add_missing_resource(owner);
    attach_client(owner, port);
}

constexpr ScltpActionOps attached_client{uncounted, adapt<detach_client>, adapt<attach_client>};
constexpr ScltpActionOps required_client{required, adapt<detach_required>, adapt<attach_client>};
constexpr ScltpActionOps optional_client{optional, adapt<detach_optional>, adapt<attach_optional>};

// With channels. Having any is one more resource.

void attach_channel(void*, const cltp* port, void* channel)
{
    cltp_attach(port, channel);
}

void detach_channel(void*, const cltp* port, void* channel)
{
    cltp_detach(port, channel);
}

void add_channel(applobjct* owner, const cltp* port, void* channel)
{
    add_missing_resource(owner);
    cltp_attach(port, channel);
}

void remove_channel(applobjct* owner, const cltp* port, void* channel)
{
    applobjct_rsc_remove(owner, detach(port, channel));
}

void add_ready_resource(applobjct* owner)
{
    applobjct_rsc_add(owner, true);
}

void remove_ready_resource(applobjct* owner)
{
    applobjct_rsc_remove(owner, true);
}

/// As a `preaction` it runs when the last channel goes, as a `postaction` when the first has come.
template <void (*count)(applobjct*)>
void if_list_is_empty(void* owner, const cltp*, mstrpair* staged)
{
    if (staged->empty())
        count(static_cast<applobjct*>(owner));
}

constexpr McltpActionOps attached_channels{uncounted, nothing, nothing, attach_channel, detach_channel};

constexpr McltpActionOps required_channels{required, if_list_is_empty<applobjct_rsc_fault>,
                                           if_list_is_empty<applobjct_rsc_ready>, adapt<add_channel>,
                                           adapt<remove_channel>};

constexpr McltpActionOps optional_channels{optional, if_list_is_empty<remove_ready_resource>,
                                           if_list_is_empty<add_ready_resource>, adapt<add_channel>,
                                           adapt<remove_channel>};

} // namespace

#define VEK_ACTION(name, base, table)                                                                        \
    constinit const lightspec class_##name{#name, &vspec_##name, base};                                      \
    constinit decltype(vspec_##name) vspec_##name = extend(optable{&class_##name}, table);                   \
    constinit decltype(g_##name) g_##name = {{&vspec_##name}}

constinit const lightspec class_updCltp{"updCltp"};

VEK_ACTION(updString, nullptr, ignored_value<str>);
VEK_ACTION(updStrpair, nullptr, ignored_value<strpair>);
VEK_ACTION(updMstr, nullptr, ignored_value<mstr>);
VEK_ACTION(updMstrpair, nullptr, ignored_value<mstrpair>);
VEK_ACTION(updMrcrd, nullptr, ignored_value<mrcrd>);
VEK_ACTION(updSvrp, nullptr, ignored_server);
VEK_ACTION(updScltp, &class_updCltp, attached_client);
VEK_ACTION(updMcltp, &class_updCltp, attached_channels);

VEK_ACTION(rscString, &class_updString, ValueResource<str>::table);
VEK_ACTION(rscStrpair, &class_updStrpair, ValueResource<strpair>::table);
VEK_ACTION(rscMstr, &class_updMstr, ValueResource<mstr>::table);
VEK_ACTION(rscMstrpair, &class_updMstrpair, ValueResource<mstrpair>::table);
VEK_ACTION(rscMrcrd, &class_updMrcrd, ValueResource<mrcrd>::table);
VEK_ACTION(rscSvrp, &class_updSvrp, registered_server);
VEK_ACTION(rscScltpReq, &class_updScltp, required_client);
VEK_ACTION(rscScltpOpt, &class_updScltp, optional_client);
VEK_ACTION(rscMcltpReq, &class_updMcltp, required_channels);
VEK_ACTION(rscMcltpOpt, &class_updMcltp, optional_channels);

} // namespace vek
