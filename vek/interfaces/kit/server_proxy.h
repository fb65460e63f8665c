// The server proxy of any interface, and the server's half of keeping its copy of the state fresh.
//
// The copy changes only when a message has been read completely, and before any callback runs.
#pragma once

#include <vek/interfaces/kit/event.h>

#include <memory>

namespace vek::kit {

/// What a response holds besides a query's table.
enum class Response { Result, ResultAndCode };

/// Whether a new remote client of a closed server is given the state all the same.
enum class StateWhenClosed { Withheld, Sent };

template <class Protocol>
constexpr bool state_travels(bool open)
{
    return open || Protocol::state_when_closed == StateWhenClosed::Sent;
}

template <class Protocol>
void send_first_state(const svrp*, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n)
{
    const bool with_state = state_travels<Protocol>(server->open);
    Sample<typename Protocol::State> state;
    if (with_state)
        state.fetch(server, nullptr);
    const auto items = state.state_items();
    srbclt_send_rspSrbSinit(&g_srbclt, server, shndl_l, shndl_n, 0, items.data(),
                            with_state ? items.size() : 0);
}

template <class Protocol>
void send_opening_state(const svrp*, svrpctxt* server)
{
    Sample<typename Protocol::State> state;
    state.fetch(server, nullptr);
    const auto items = state.state_items();
    srbclt_send_reqSrbSwrite(&g_srbclt, server, nullptr, mcode_open, items.data(), items.size());
}

template <class Protocol>
struct ServerProxy : svrproxy {
    using Port = typename Protocol::Svrp;
    using Requests = typename Protocol::Requests;
    using Cache = Sample<typename Protocol::State>;

    Cache cache; ///< begun and ended by hand, like the object around it

    static ServerProxy* construct(ServerProxy* self)
    {
        std::construct_at(&self->cache);
        return self;
    }

    static void destruct(ServerProxy* self) { std::destroy_at(&self->cache); }

    static constexpr svrproxy_ops table(const lightspec& spec)
    {
        return svrproxy_table(spec, server_ports<&port>,
                              {.get_ifacename = [] { return family_of<Port>.name; },
                               .operate = adapt<&ServerProxy::operate>,
                               .receive = adapt<&ServerProxy::receive>});
    }

private:
    static const Port port;

    static constexpr Port make_port()
    {
        Port operations{};
        Requests::for_each([&]<class Row> { operations.*Row::key = adapt<&ServerProxy::send_request<Row>>; });
        Protocol::State::for_each([&]<class Row> { operations.*Row::key = answer_from_cache<Row>; });
        return server_port(svrpspecSproxy, operations, {.abort = adapt<svrproxy_send_abort>});
    }

    template <class Row>
    void send_request(cltpctxt* client)
    {
        constexpr uint16_t code = mcode_first_request + Requests::template index_of<Row::key>;
        const auto items = Row::items(client);
        svrproxy_send(this, client, code, items.data(), items.size());
    }

    template <class Row, class... Outputs>
    static int answer_from_cache(void* self, cltpctxt*, Outputs*... outputs)
    {
        static_cast<const Row&>(static_cast<ServerProxy*>(self)->cache).copy_to(outputs...);
        return 0;
    }

    svrpctxt* operate(uint8_t open, uint32_t openid)
    {
        context.openid = openid;
        if (state_travels<Protocol>(open) && read_state() < 0)
            return nullptr;
        if (open)
            svrpctxt_open(&context);
        return &context;
    }

    int receive(cltpctxt* client, uint16_t mcode)
    {
        if (mcode >= mcode_first_event)
            return receive_event(client, mcode);
        if (mcode == mcode_response && Protocol::response == Response::ResultAndCode)
            return receive_response(client);
        if (mcode == mcode_open && read_state() < 0)
            return -1;
        return __svrproxy_receive(this, client, mcode);
    }

    int read_state()
    {
        Cache state;
        const int result = read(state.state_items());
        if (result >= 0)
            state.move_into(cache);
        return result;
    }

    int receive_event(cltpctxt* client, uint16_t mcode)
    {
        int result = -1;
        Protocol::Events::with_row(mcode - mcode_first_event, [&]<class Row> {
            result = Row::template absorb<Protocol>(cache, client);
            if (result >= 0)
                Row::template raise<Protocol>(&port, this, client);
        });
        return result;
    }

    static int receive_response(cltpctxt* client)
    {
        int16_t result = 0;
        uint16_t code = 0;
        if (read<2>({item_of(&result), item_of(&code)}) < 0)
            result = -1;
        else
            Requests::with_row(code - mcode_first_request,
                               [&]<class Row> { receive_reply<Row>(client, result); });
        if (client)
            cltpctxt_respond(client, result);
        return 0;
    }

    /// Reads a query's table. One that cannot be read turns the result into a failure.
    template <class Row>
    static void receive_reply([[maybe_unused]] cltpctxt* client, [[maybe_unused]] int16_t& result)
    {
        if constexpr (!std::is_void_v<typename Row::Reply>) {
            if (result < 0 && !Row::Reply::accompanies_failure)
                return;
            Mrcrd table;
            if (read<1>({item_of(&table)}) < 0)
                result = -1;
            else
                Row::set_result(client, &table);
        }
    }
};

template <class Protocol>
constinit const typename Protocol::Svrp ServerProxy<Protocol>::port = make_port();

} // namespace vek::kit
