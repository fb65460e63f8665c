// The rows of a protocol's Events. They differ in how the news reaches a remote client:
//
//     ValueEvent     one message for all, with the value of a getter
//     SignalEvent    one message for all, without data
//     FetchedEvent   each client's proxy asks the getters for its own client, and sends the answers
//     ClientEvent    the server puts the data in each client's context, and each proxy sends its own
//
// A row knows how to `raise` the event, how a client proxy is to `forward` it, and how a server proxy is to
// `absorb` the message before it raises the event again.
#pragma once

#include <vek/broker/client/alive.h>
#include <vek/interfaces/kit/request.h>
#include <vek/interfaces/kit/state.h>
#include <vek/interfaces/relay.h>

namespace vek::kit {

template <class Protocol, auto callback>
inline constexpr uint16_t event_code = mcode_first_event + Protocol::Events::template index_of<callback>;

/// An event whose data, if it has any, is what these getters say.
template <auto callback, auto... getters>
struct StateEvent {
    static constexpr auto key = callback;

    template <class Protocol>
    using News = Sample<List<typename Protocol::State::template Row<getters>...>>;

    static void init(cltpctxt*) {}
    static void term(cltpctxt*) {}

    template <class Protocol>
    static void forward(cltproxy*, cltpctxt*)
    {}

    template <class Protocol>
    static int absorb(Sample<typename Protocol::State>& cache, cltpctxt*)
    {
        News<Protocol> news;
        const int result = read(news.event_items());
        if (result >= 0)
            news.move_into(cache);
        return result;
    }
};

template <auto callback, auto getter>
struct ValueEvent : StateEvent<callback, getter> {
    template <class Protocol>
    static void raise(const svrp* port, void* server, cltpctxt* client)
    {
        using Form = typename Protocol::State::template Row<getter>::EventForm;
        if (!iface_cbLocal(port, server, client, callback))
            iface_cbRemote<Form>(port, server, client, event_code<Protocol, callback>,
                                 member_of<getter>(port));
    }
};

template <auto callback>
struct SignalEvent : StateEvent<callback> {
    template <class Protocol>
    static void raise(const svrp* port, void* server, cltpctxt* client)
    {
        if (!iface_cbLocal(port, server, client, callback))
            iface_cbRemoteVoid(port, server, client, event_code<Protocol, callback>);
    }
};

/// Calls the callback of local clients and proxies alike.
inline void raise_per_client(const svrp* port, void* server, cltpctxt* client, CallbackSlot callback)
{
    if (!iface_cbLocal(port, server, client, callback))
        iface_cbRemoteData(port, server, client, callback);
}

template <auto callback, auto... getters>
struct FetchedEvent : StateEvent<callback, getters...> {
    template <class Protocol>
    static void raise(const svrp* port, void* server, cltpctxt* client)
    {
        raise_per_client(port, server, client, callback);
    }

    template <class Protocol>
    static void forward(cltproxy* proxy, cltpctxt* client)
    {
        typename FetchedEvent::template News<Protocol> news;
        news.fetch(client->server, client);
        const auto items = news.event_items();
        cltproxy_send(proxy, event_code<Protocol, callback>, items.data(), items.size());
    }
};

/// An event of an interface that stays inside its process.
template <auto callback>
using LocalEvent = FetchedEvent<callback>;

/// The data lies in that member of the client context, from its setting to the end of the event.
template <auto callback, auto member>
struct ClientEvent {
    static constexpr auto key = callback;
    using Data = Field<member>;
    using Type = typename Data::Type;

    static void init(cltpctxt* client) { Data::init(client); }
    static void term(cltpctxt* client) { Data::release(client); }

    /// Leaves the data with one open client, or with all of them, for the event that is to follow.
    static void set(const svrp* port, void* server, cltpctxt* client, const Type* data)
    {
        if (!svrp_context(port, server)->open)
            return;
        for_recipients(port, server, client, [&](cltpctxt* recipient) {
            if (recipient->open)
                Data::store(recipient, data);
        });
    }

    template <class Protocol>
    static void raise(const svrp* port, void* server, cltpctxt* client)
    {
        const Alive alive(client);
        raise_per_client(port, server, client, callback);
        if (!client || alive)
            for_recipients(port, server, client,
                           [](cltpctxt* recipient) { Value<Type>::clear(Data::in(recipient)); });
    }

    template <class Protocol>
    static void forward(cltproxy* proxy, cltpctxt* client)
    {
        const msgitem item = Data::item(client);
        cltproxy_send(proxy, event_code<Protocol, callback>, &item, 1);
    }

    /// What is meant for one client is never shown to all.
    template <class Protocol>
    static int absorb(Sample<typename Protocol::State>&, cltpctxt* client)
    {
        Owned<Type> data{};
        if (!client || read<1>({item_as<Type>(&data)}) < 0)
            return -1;
        Value<Type>::swap(Data::in(client), &data);
        return 0;
    }

private:
    static void for_recipients(const svrp* port, void* server, cltpctxt* client, auto visit)
    {
        if (client)
            return visit(client);
        for (cltpctxt* each : members(svrp_context(port, server)->clients, &cltpctxt::link))
            visit(each);
    }
};

} // namespace vek::kit
