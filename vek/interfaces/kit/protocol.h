// The interface kit: an interface's source states its protocol as tables, and the rest is generated.
//
//     struct AnalogOutput : Protocol<ianaoutSvrp, ianaoutCltp, ianaoutCltpctxt> {
//         using Requests = List<Request<&Svrp::setValue, Field<&Context::value>>>;   // codes 1, 2, ...
//         using Events = List<ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;          // codes 13, 14, ...
//         using State = List<Cached<&Svrp::getValue>>;                               // in wire order
//     };
//
//     VEK_INTERFACE(ianaout, AnalogOutput);
//     VEK_CALL(AnalogOutput, ianaout_setValue, setValue, 1);
//     VEK_EVENT(AnalogOutput, ianaout_cbValue, cbValue);
//
// The rows are in request.h, event.h and state.h, and the proxies that carry them in server_proxy.h and
// client_proxy.h. An application declares an interface of its own in the same way, in any namespace.
#pragma once

#include <vek/data/rcrddef.h>
#include <vek/interfaces/kit/client_proxy.h>
#include <vek/interfaces/kit/parameters.h>

namespace vek::kit {

/// The base of a protocol, with the defaults.
template <class ServerPort, class ClientPort, class ClientContext>
struct Protocol {
    using Svrp = ServerPort;
    using Cltp = ClientPort;
    using Context = ClientContext;

    using Requests = List<>;
    using Events = List<>;
    using State = List<>;
    static constexpr Response response = Response::ResultAndCode;
    static constexpr StateWhenClosed state_when_closed = StateWhenClosed::Withheld;

    /// The record types that exist while the interface is registered.
    static constexpr std::array<const RecordType*, 0> records{};
};

/// The interfaces of user-interface elements, which clients register with, differ in both switches.
template <class ServerPort, class ClientPort, class ClientContext>
struct ElementProtocol : Protocol<ServerPort, ClientPort, ClientContext> {
    static constexpr Response response = Response::Result;
    static constexpr StateWhenClosed state_when_closed = StateWhenClosed::Sent;
};

/// What a ClientEvent carries.
template <class P, auto callback>
using EventData = typename P::Events::template Row<callback>::Type;

/// A client's call of one of the server port's operations, be it a request or a getter.
template <class P, auto operation>
int call(const cltp* port, void* channel, auto... arguments)
{
    cltpctxt* client = cltp_context(port, channel);
    if constexpr (std::is_void_v<typename Signature<TypeOf<operation>>::Result>) {
        using Row = typename P::Requests::template Row<operation>;
        if (!cltpctxt_ready(client))
            return -1;
        Row::store(client, arguments...);
        cltpctxt_sendreq(client, &Row::spec);
        return 0;
    } else {
        if (!client->open)
            return -1;
        return member_of<operation>(client->server->port)(svrpctxt_server(client->server), client,
                                                          arguments...);
    }
}

template <class P>
void context_init(const cltp* port, cltpctxt* context)
{
    cltpctxt_init(context, port);
    const auto init = [&]<class Row> { Row::init(context); };
    P::Requests::for_each(init);
    P::Events::for_each(init);
}

template <class P>
void context_term(const cltp*, cltpctxt* context)
{
    const auto term = [&]<class Row> { Row::term(context); };
    P::Requests::for_each(term);
    P::Events::for_each(term);
    cltpctxt_term(context);
}

/// Takes a use of every record type or of none. 0 or -1.
int acquire_records(std::span<const RecordType* const> records);
void release_records(std::span<const RecordType* const> records);

/// The state operations of a server port whose interface has no proxies.
void send_no_state();

} // namespace vek::kit

// clang-format off
/// Define what VEK_DECLARE_LOCAL_INTERFACE and VEK_DECLARE_INTERFACE declare.
#define VEK_LOCAL_INTERFACE(name, P)                                                                         \
    VEK_PORT_CLASSES(name, P, ::vek::adapt<::vek::kit::send_no_state>, ::vek::adapt<::vek::kit::send_no_state>)

#define VEK_INTERFACE(name, P)                                                                               \
    int name##_init() { return ::vek::kit::acquire_records(P::records); }                                    \
    void name##_term() { ::vek::kit::release_records(P::records); }                                          \
    VEK_PORT_CLASSES(name, P, ::vek::kit::send_first_state<P>, ::vek::kit::send_opening_state<P>);           \
    VEK_PROXY_CLASS(name##Sproxy, svrproxy, ::vek::kit::ServerProxy<P>);                                     \
    VEK_PROXY_CLASS(name##Cproxy, cltproxy, ::vek::kit::ClientProxy<P>)

#define VEK_PORT_CLASSES(name, P, proxy_init, proxy_open)                                                    \
    const char n_##name[] = #name;                                                                           \
    constinit const ::vek::lightspec class_##name##Svrp{#name "Svrp", &vspec_##name##Svrp, &::vek::class_svrp}; \
    constinit const ::vek::lightspec class_##name##Cltp{#name "Cltp", &vspec_##name##Cltp, &::vek::class_cltp}; \
    constinit const ::vek::svrp_ops vspec_##name##Svrp{{&class_##name##Svrp}, proxy_init, proxy_open};       \
    constinit const ::vek::cltp_ops vspec_##name##Cltp{                                                      \
        {&class_##name##Cltp}, ::vek::kit::context_init<P>, ::vek::kit::context_term<P>};                    \
    VEK_DEFINE_CLASS(name##Chn, &vspec_##name##Chn, &::vek::class_cltpchn, );                                \
    constinit const ::vek::objct_ops vspec_##name##Chn = ::vek::objct_table(class_##name##Chn);              \
    VEK_PRODUCT(name##Chn, strframe)

#define VEK_PROXY_CLASS(name, base, Proxy)                                                                   \
    using name = Proxy;                                                                                      \
    VEK_DEFINE_CLASS(name, &vspec_##name, &::vek::class_##base,                                              \
                     .construct = ::vek::adapt<name::construct>, .destruct = ::vek::adapt<name::destruct>);  \
    constinit const name::Ops vspec_##name = name::table(class_##name);                                      \
    VEK_PRODUCT(name, nullframe)

/// Defines the client's `function` for an operation of the server port that takes `count` arguments.
#define VEK_CALL(P, function, operation, count)                                                              \
    int function(const P::Cltp* port, void* client VEK_PARAMETERS_##count(&P::Svrp::operation))              \
    { return ::vek::kit::call<P, &P::Svrp::operation>(port, client VEK_ARGUMENTS_##count); }                 \
    static_assert(true)

/// Defines the server's `function` that raises an event, and the callback `<function>_dflt` that ignores it.
#define VEK_EVENT(P, function, callback)                                                                     \
    void function(const P::Svrp* port, void* server, ::vek::cltpctxt* client)                                \
    { P::Events::Row<&P::Cltp::callback>::raise<P>(port, server, client); }                                  \
    void function##_dflt(void*, const ::vek::cltp*, void*) {}                                                \
    static_assert(true)

/// Defines the client's `getter` and the server's `setter` for the data of a ClientEvent.
#define VEK_EVENT_DATA(P, getter, setter, callback)                                                          \
    const ::vek::kit::EventData<P, &P::Cltp::callback>* getter(const P::Cltp* port, void* client)            \
    { return P::Events::Row<&P::Cltp::callback>::Data::in(cltp_context(port, client)); }                     \
    void setter(const P::Svrp* port, void* server, ::vek::cltpctxt* client,                                  \
                const ::vek::kit::EventData<P, &P::Cltp::callback>* data)                                    \
    { P::Events::Row<&P::Cltp::callback>::set(port, server, client, data); }                                 \
    static_assert(true)

/// Define the client's and the server's `function` for the table of a Query.
#define VEK_READ_RESULT(P, function, operation)                                                              \
    void function(const P::Cltp* port, void* client, ::vek::mrcrd* result)                                   \
    { mrcrd_copy(result, P::Requests::Row<&P::Svrp::operation>::Reply::own(cltp_context(port, client))); }   \
    static_assert(true)
#define VEK_SET_RESULT(P, function, operation)                                                               \
    void function(::vek::cltpctxt* client, const ::vek::mrcrd* result)                                       \
    { P::Requests::Row<&P::Svrp::operation>::set_result(client, result); }                                   \
    static_assert(true)
// clang-format on
