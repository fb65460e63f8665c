// What the header of every interface is made of, and the way to declare a port of one.
//
// All interfaces keep the same rules. Each client function takes the client's port and the object that holds
// its context, which is the interface's `<name>Cltpctxt`.
//
// - A request gives 0 once it is issued, or -1 unless the context is open and holds no other request. Its
//   arguments are copied. The server answers with cltpctxt_respond(), and the client hears `cbRespond`.
// - A getter gives the server's result, or -1 with its output untouched unless the context is open. It never
//   waits: for a remote server it answers from the last state received. The server's operation is called with
//   a null client when the question is asked for all of them.
// - An event is raised by the server, for one client or for all (null). It carries no value to the callback,
//   which uses the getters.
//
//     constinit const auto Output = server_port<ianaoutSvrp>(
//         svrpspec_at<VEK_OFFSETOF(lamp, output)>,
//         {.getValue = adapt<lamp_getValue>, .setValue = adapt<lamp_setValue>});
//
//     constinit const auto Level = client_port<ianaoutCltp>(
//         scltpspec_at<VEK_OFFSETOF(dial, level)>,
//         {.cbValue = adapt<dial_changed>},
//         {.cbOpen = adapt<dial_opened>});
#pragma once

#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/mcltpspec.h>
#include <vek/broker/client/svrproxy.h>

namespace vek {

/// The two kinds of operation in a server port.
template <class... Arguments>
using RequestOp = void (*)(void* server, cltpctxt* client, Arguments... arguments);

template <class... Outputs>
using GetterOp = int (*)(void* server, cltpctxt* client, Outputs*... outputs);

/// A callback of a client port. Each event has one that does nothing, `<name>_<event>_dflt`.
using Callback = std::remove_pointer_t<cltp_callback>;

/// What the ports of one interface have in common.
struct PortFamily {
    const char* name;
    const svrp_ops& server_class;
    const cltp_ops& client_class;
    uint32_t offset_in_channel;
};

template <class Port>
inline constexpr PortFamily family_of = port_family(static_cast<const Port*>(nullptr));

/// A server port from its operations, and those of the connection slots that are not the default.
template <class Port>
constexpr Port server_port(const svrpspec& spec, const Port& operations, const svrp& connection = {})
{
    return extend(svrp_for(family_of<Port>.server_class, family_of<Port>.name, spec, connection), operations);
}

/// A client port from the events and the connection callbacks that it wants to hear.
template <class Port>
constexpr Port client_port(const scltpspec& spec, const Port& events = {}, const cltp& connection = {})
{
    return extend(cltp_for(family_of<Port>.client_class, family_of<Port>.name, spec, connection), events);
}

/// The same with many connections, whose channels are the interface's `<name>Chn` or derive from it.
template <class Port>
constexpr Port client_port(const mcltpspec& spec, const Port& events = {}, const cltp& connection = {})
{
    constexpr const PortFamily& family = family_of<Port>;
    return extend(cltp_for(family.client_class, family.name, spec, family.offset_in_channel, connection),
                  events);
}

} // namespace vek

// clang-format off
/// Declares the name, the port classes and the channel of an interface that stays inside its process. The
/// structs `<name>Svrp`, `<name>Cltp` and `<name>Cltpctxt` come first.
#define VEK_DECLARE_LOCAL_INTERFACE(name)                                                                    \
    extern const char n_##name[];                                                                            \
    extern const ::vek::lightspec class_##name##Svrp, class_##name##Cltp;                                    \
    extern const ::vek::svrp_ops vspec_##name##Svrp;                                                         \
    extern const ::vek::cltp_ops vspec_##name##Cltp;                                                         \
    struct name##Chn : ::vek::cltpchn { name##Cltpctxt context; };                                           \
    constexpr ::vek::PortFamily port_family(const name##Svrp*)                                               \
    { return {n_##name, vspec_##name##Svrp, vspec_##name##Cltp, VEK_OFFSETOF(name##Chn, context)}; }             \
    constexpr ::vek::PortFamily port_family(const name##Cltp*) { return ::vek::family_of<name##Svrp>; }      \
    VEK_DECLARE_CLASS(name##Chn, ::vek::objct_ops);                                                          \
    VEK_DECLARE_PRODUCT(name##Chn)

/// The same for one that crosses processes, with its proxies and its hooks for the interface registry.
#define VEK_DECLARE_INTERFACE(name)                                                                          \
    VEK_DECLARE_LOCAL_INTERFACE(name);                                                                       \
    int name##_init();                                                                                       \
    void name##_term();                                                                                      \
    VEK_DECLARE_CLASS(name##Sproxy, ::vek::svrproxy_ops);                                                    \
    VEK_DECLARE_CLASS(name##Cproxy, ::vek::cltproxy_ops);                                                    \
    VEK_DECLARE_PRODUCT(name##Sproxy);                                                                       \
    VEK_DECLARE_PRODUCT(name##Cproxy)

/// Its row in a table for the interface registry.
#define VEK_IFACEHND(name) {n_##name, name##_init, name##_term, &prodhnd_##name##Sproxy, &prodhnd_##name##Cproxy}
// clang-format on
