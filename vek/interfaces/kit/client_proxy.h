// The client proxy of any interface.
//
// A request is issued only when it has been read completely and was sent since the server last closed. An
// unreadable one is answered -1; a stale one needs no answer, as the close has already ended it.
#pragma once

#include <vek/interfaces/kit/server_proxy.h>

namespace vek::kit {

template <class Protocol>
struct ClientProxy : cltproxy {
    using Port = typename Protocol::Cltp;
    using Context = typename Protocol::Context;
    using Requests = typename Protocol::Requests;

    Context context;

    static ClientProxy* construct(ClientProxy* self)
    {
        return cltp_spec_init(&port, self) < 0 ? nullptr : self;
    }
    static void destruct(ClientProxy* self) { cltp_spec_term(&port, self); }

    static constexpr cltproxy_ops table(const lightspec& spec)
    {
        return extend<cltproxy_ops>(objct_table(spec), {.get_ifacename = [] { return family_of<Port>.name; },
                                                        .getcctxt = adapt<&ClientProxy::own_context>,
                                                        .receive = adapt<&ClientProxy::receive>});
    }

private:
    static const Port port;

    static constexpr Port make_port()
    {
        Port events{};
        Protocol::Events::for_each(
            [&]<class Row> { events.*Row::key = adapt<&ClientProxy::forward_event<Row>>; });
        return client_port(scltpspec_at<VEK_OFFSETOF(ClientProxy, context)>, events,
                           {.cbRespond = adapt<&ClientProxy::send_response>});
    }

    cltpctxt* own_context() { return &context; }

    template <class Row>
    void forward_event()
    {
        Row::template forward<Protocol>(this, &context);
    }

    int receive(uint16_t mcode, uint32_t openid)
    {
        request_code = mcode;
        if (!Requests::with_row(mcode - mcode_first_request,
                                [&]<class Row> { receive_request<Row>(openid); }))
            __cltproxy_receive(this, mcode, openid);
        return 0;
    }

    template <class Row>
    void receive_request(uint32_t openid)
    {
        if (!cltproxy_is_current(this, openid))
            return;

        Context arguments; // only this request's fields are used
        Row::init(&arguments);
        const ScopeExit release([&] { Row::term(&arguments); });

        if (read(Row::items(&arguments)) < 0) {
            static constexpr int16_t failure = -1;
            const msgitem item = item_of(&failure);
            cltproxy_send_response(this, &item, 1);
        } else if (cltpctxt_ready(&context)) {
            Row::swap(&context, &arguments);
            cltpctxt_sendreq(&context, &Row::spec);
        }
    }

    void send_response()
    {
        Items<3> items{item_of(&context.result), item_of(&request_code)};
        uint32_t count = Protocol::response == Response::ResultAndCode ? 2 : 1;
        Requests::with_row(request_code - mcode_first_request, [&]<class Row> {
            if constexpr (!std::is_void_v<typename Row::Reply>)
                if (context.result >= 0 || Row::Reply::accompanies_failure)
                    items[count++] = item_of(Row::Reply::own(&context));
        });
        cltproxy_send_response(this, items.data(), count);
    }
};

template <class Protocol>
constinit const typename Protocol::Cltp ClientProxy<Protocol>::port = make_port();

} // namespace vek::kit
