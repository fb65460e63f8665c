// Writing an application class: a struct, its ports, a table of attributes, and one line that ties them up.
//
//     struct dimmer : applobjct {
//         svrpctxt input;
//         ianaoutCltpctxt lamp;
//         double limit;
//     };
//
//     constexpr auto Input = server_port<ianaoutSvrp>(
//         svrpspec_at<VEK_OFFSETOF(dimmer, input)>, {.getValue = ..., .setValue = ...}, applobjct_server());
//     constexpr auto Lamp = client_port<ianaoutCltp>(
//         scltpspec_at<VEK_OFFSETOF(dimmer, lamp)>, {.cbValue = ...}, applobjct_client(g_rscScltpReq));
//
//     constexpr AttrTable dimmer_attributes{
//         port_attr("Input", Input),
//         port_attr("Lamp", Lamp),
//         VEK_MEMBER_ATTR("Limit", attrDouble, dimmer, limit, 100.0, 0.0, 100.0),
//     };
//     VEK_APPLCLASS(dimmer, dimmer_attributes);
//
// The staging area of such a class is laid out like the object, so it needs no struct of its own: a check is
// `int (dimmer* self, const dimmer* staged)`. Of `staged`, only the attributes and the ports' names exist.
//
// Everything here is worked out by the compiler, and gives the plain tables of applobjct.h.
#pragma once

#include <vek/application/action.h>
#include <vek/application/applobjct.h>
#include <vek/interfaces/port.h>

#include <tuple>

namespace vek {

// Ports.

/// The connection slots of an application object's server port.
struct ServerSlots {
    decltype(svrp::attachreq) attachreq = adapt<applobjct_attachreq>;
    decltype(svrp::attachackn) attachackn = adapt<applobjct_attachackn>;
    decltype(svrp::detach) detach = adapt<applobjct_detach>;
    decltype(svrp::abort) abort = adapt<applobjct_abort>;
};

/// The last argument of server_port().
constexpr svrp applobjct_server(const ServerSlots& slots = {})
{
    svrp port{}; // assigned, since a designated list would leave the base out
    port.attachreq = slots.attachreq;
    port.attachackn = slots.attachackn;
    port.detach = slots.detach;
    port.abort = slots.abort;
    return port;
}

/// The connection callbacks of its client port. One that replaces `cbOpen` or `cbClose` calls the default
/// too.
struct ClientSlots {
    cltp_callback cbConnect = adapt<applobjct_cbConnect>;
    cltp_callback cbDisconn = adapt<applobjct_cbDisconn>;
    cltp_callback cbAbort = adapt<applobjct_cbAbort>;
    cltp_callback cbOpen = adapt<applobjct_cbOpen>;
    cltp_callback cbClose = adapt<applobjct_cbClose>;
    cltp_callback cbRespond = adapt<applobjct_cbRespond>;
};

/// The last argument of client_port(). The action (action.h) says whether the object needs the connection.
constexpr cltp applobjct_client(const CltpAction& action, const ClientSlots& slots = {})
{
    cltp port{};
    port.action = &action;
    port.cbConnect = slots.cbConnect;
    port.cbDisconn = slots.cbDisconn;
    port.cbAbort = slots.cbAbort;
    port.cbOpen = slots.cbOpen;
    port.cbClose = slots.cbClose;
    port.cbRespond = slots.cbRespond;
    return port;
}

// Attributes.

template <class Kind>
struct NamedAttr {
    const char* name;
    Kind attribute;
};

/// The name under which a server port registers.
constexpr NamedAttr<attrSvrp> port_attr(const char* name, const svrp& port,
                                        const SvrpAction& action = g_rscSvrp)
{
    const uint32_t offset = port.spec->offset + VEK_OFFSETOF(svrpctxt, name);
    return {name, {{{&vspec_attrSvrp}, offset}, &port, &action}};
}

/// The server of a client port with a single connection.
constexpr NamedAttr<attrScltp> port_attr(const char* name, const cltp& port)
{
    const uint32_t offset = port.offset + VEK_OFFSETOF(cltpctxt, name);
    return {name, {{{&vspec_attrScltp}, offset}, &port, static_cast<const ScltpAction*>(port.action)}};
}

/// The channels of a client port, which are listed in the mstrpair at that offset in the object.
constexpr NamedAttr<attrMcltp> port_attr(const char* name, const cltp& port, uint32_t offset)
{
    return {name,
            {{{&vspec_attrMcltp}, offset}, offset, &port, static_cast<const McltpAction*>(port.action)}};
}

/// The attributes of a class, with the null-ended tables of them and of the ports that they name.
template <class... Kinds>
class AttrTable {
public:
    constexpr AttrTable(const NamedAttr<Kinds>&... named) : attributes_(named.attribute...)
    {
        std::apply([&](const Kinds&... kept) { (add(named.name, kept), ...); }, attributes_);
    }

    AttrTable(const AttrTable&) = delete;
    AttrTable& operator=(const AttrTable&) = delete;

    attrentry entries[sizeof...(Kinds) + 1]{};
    const svrp* servers[sizeof...(Kinds) + 1]{};
    const cltp* clients[sizeof...(Kinds) + 1]{};

private:
    template <class Kind>
    constexpr void add(const char* name, const Kind& attribute)
    {
        entries[entry_count_++] = {name, &attribute};
        if constexpr (std::same_as<Kind, attrSvrp>)
            servers[server_count_++] = attribute.port;
        else if constexpr (std::same_as<Kind, attrScltp> || std::same_as<Kind, attrMcltp>)
            clients[client_count_++] = attribute.port;
    }

    std::tuple<Kinds...> attributes_;
    size_t entry_count_ = 0;
    size_t server_count_ = 0;
    size_t client_count_ = 0;
};

// The state machine.

/// The machine that most classes want. It is in "stReady", with the server ports open, while the object is
/// ready, and otherwise in "stWaiting". A new object waits for its first commit.
///
/// The hooks take the object. `on_ready` runs before the ports open and `on_not_ready` after they have
/// closed. `on_commit` follows a commit through which the object has stayed ready.
template <auto on_ready = action_null, auto on_not_ready = action_null, auto on_commit = action_null>
class ReadyMachine {
public:
    static const fsmstate* initial() { return &stWaiting; }

private:
    using Hook = void (*)(void*);

    static const fsmstate* ready() { return &stReady; }

    /// A commit that makes the object ready is seen to its end first.
    static bool can_work(applobjct* self)
    {
        return applobjct_rsc_check(self) && self->config_state != ConfigState::Committing;
    }

    /// A hook may have stopped the object.
    static void open_ports(applobjct* self)
    {
        if (applobjct_rsc_check(self))
            commobjct_svrp_open(self);
    }

    static void enter(applobjct* self)
    {
        Hook{adapt<on_ready>}(self);
        open_ports(self);
    }

    static void leave(applobjct* self)
    {
        commobjct_svrp_close(self);
        Hook{adapt<on_not_ready>}(self);
    }

    static void committed(applobjct* self)
    {
        Hook{adapt<on_commit>}(self);
        open_ports(self); // a port that has been renamed is closed
    }

    static constexpr fsmalt to_ready{adapt<can_work>, action_null, ready, ready};
    static constexpr fsmalt to_waiting{guard_null, action_null, initial, initial};
    static constexpr fsmalt stay{guard_null, adapt<committed>, get_stNull, get_stNull};

    static constexpr fsmtrans while_waiting[] = {{appl_ready, &to_ready, 1}, {appl_committed, &to_ready, 1}};
    static constexpr fsmtrans while_ready[] = {{appl_not_ready, &to_waiting, 1}, {appl_committed, &stay, 1}};

    static constexpr fsmstate stWaiting{
        "stWaiting", get_stNull, get_stNull, entry_null, exit_null, while_waiting, std::size(while_waiting)};
    static constexpr fsmstate stReady{
        "stReady", get_stNull, get_stNull, adapt<enter>, adapt<leave>, while_ready, std::size(while_ready)};
};

// The class.

/// All that a class may choose, with the defaults. A class with ports that no attribute names lists its ports
/// itself: `.get_svrptbl = server_ports<&Input, &Status>`.
template <class Object, const auto& attributes, const objcthnd& product>
struct ApplClass {
    decltype(objctspec::class_init) class_init = class_init_dflt;
    decltype(objctspec::class_term) class_term = class_term_dflt;
    decltype(objctspec::construct) construct = objct_construct; ///< for members that are no attribute or port
    decltype(objctspec::destruct) destruct = objct_destruct;
    decltype(objct_ops::oninit) oninit = __applobjct_oninit;
    decltype(objct_ops::onterm) onterm = __applobjct_onterm;
    decltype(commobjct_ops::get_svrptbl) get_svrptbl = [] { return +attributes.servers; };
    decltype(commobjct_ops::get_cltptbl) get_cltptbl = [] { return +attributes.clients; };
    StateGetter get_initstate = ReadyMachine<>::initial;
    decltype(applobjct_ops::attr_check) attr_check = __applobjct_attr_check;
    decltype(applobjct_ops::attr_preupd) attr_preupd = __applobjct_attr_preupd;
    decltype(applobjct_ops::attr_postupd) attr_postupd = __applobjct_attr_postupd;

    constexpr applobjct_ops table(const lightspec& spec) const
    {
        static_assert(std::is_base_of_v<applobjct, Object>);
        const commobjct_ops ports{{}, __applobjct_sendreq, __applobjct_cancelreq, get_svrptbl, get_cltptbl};
        applobjct_ops own{}; // assigned, since a designated list would leave the base out
        own.get_prodhnd = [] { return &product; };
        own.get_initstate = get_initstate;
        own.get_attrtbl = [] { return +attributes.entries; };
        own.get_cfgsize = [] { return uint32_t{sizeof(Object)}; };
        own.attr_check = attr_check;
        own.attr_preupd = attr_preupd;
        own.attr_postupd = attr_postupd;
        return extend(commobjct_table(spec, ports, oninit, onterm), own);
    }
};

} // namespace vek

/// A row of an AttrTable for a member of the object. The kind's own fields (value_attr.h) follow.
#define VEK_MEMBER_ATTR(name, Kind, Object, member, ...)                                                     \
    ::vek::NamedAttr<::vek::Kind>                                                                            \
    {                                                                                                        \
        name, VEK_ATTR(Kind, Object, Object, member, __VA_ARGS__)                                            \
    }

/// Defines the class and the product `prodhnd_<name>` of a struct that derives from applobjct. What follows
/// the attributes are the members of ApplClass that it sets, by name and in their order.
#define VEK_APPLCLASS(name, attributes, ...)                                                                 \
    VEK_DECLARE_CLASS(name, ::vek::applobjct_ops);                                                           \
    VEK_PRODUCT(name, strframe);                                                                             \
    static constexpr ::vek::ApplClass<name, attributes, prodhnd_##name> choices_##name{__VA_ARGS__};         \
    VEK_DEFINE_CLASS(name, &vspec_##name, &::vek::class_applobjct, .class_init = choices_##name.class_init,  \
                     .class_term = choices_##name.class_term, .construct = choices_##name.construct,         \
                     .destruct = choices_##name.destruct);                                                   \
    constinit const ::vek::applobjct_ops vspec_##name = choices_##name.table(class_##name)
