// The port records behind the wrappers. Each event or operation is one line that names a virtual function.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

template <class Port, class Wrapper>
struct ClientForwarding {
    /// A callback that the handler hears without a value.
    template <auto method>
    static void tell(void* client, const cltp*, void*)
    {
        if (auto* self = static_cast<Wrapper*>(client); self->handler)
            (self->handler->*method)(self->cookie);
    }

    /// One that it hears with what the client function `getter` says.
    template <auto method, auto getter>
    static void tell_value(void* client, const cltp* port, void*)
    {
        auto* self = static_cast<Wrapper*>(client);
        if (!self->handler)
            return;
        Owned<std::remove_pointer_t<typename Signature<decltype(getter)>::template Param<2>>> value{};
        getter(static_cast<const Port*>(port), self, &value);
        if (self->handler) // a local server's getter may have done anything
            (self->handler->*method)(self->cookie, value);
    }

    static constexpr Port port_with(const Port& events)
    {
        return client_port(scltpspec_at<VEK_OFFSETOF(Wrapper, context)>, events,
                           {.cbConnect = tell<&ClientHandler::cbConnect>,
                            .cbDisconn = tell<&ClientHandler::cbDisconn>,
                            .cbAbort = tell<&ClientHandler::cbAbort>,
                            .cbOpen = tell<&ClientHandler::cbOpen>,
                            .cbClose = tell<&ClientHandler::cbClose>,
                            .cbRespond = adapt<tell_result>});
    }

private:
    static void tell_result(Wrapper* self)
    {
        if (self->handler)
            self->handler->cbRespond(self->cookie, self->context.result);
    }
};

/// What a handler is given for an argument of the port: a value of its own, which outlasts the response.
template <class T>
auto handed_over(T argument)
{
    if constexpr (std::is_same_v<T, mrcrd*>)
        return Rcrddscr(argument->dscr); // of the caller's table, only the definition
    else if constexpr (std::is_class_v<std::remove_pointer_t<T>>)
        return Holder<std::remove_cvref_t<decltype(*argument)>>(*argument);
    else
        return argument;
}

template <class Port, class Wrapper>
struct ServerForwarding {
    template <auto method, class... Arguments>
    static void request(void* server, cltpctxt* client, Arguments... arguments)
    {
        invoke<method>(server, client, handed_over(arguments)...);
    }

    template <auto method, class T>
    static int getter(void* server, cltpctxt* client, T* output)
    {
        const T& value = invoke<method>(server, client);
        Value<T>::copy(output, &value);
        return 0;
    }

    /// A getter with two outputs, which the handler gives as `first` and `second`.
    template <auto method, class T>
    static int getter(void* server, cltpctxt* client, T* first, T* second)
    {
        const auto values = invoke<method>(server, client);
        Value<T>::copy(first, &values.first);
        Value<T>::copy(second, &values.second);
        return 0;
    }

    static constexpr Port port_with(const Port& operations)
    {
        return server_port(svrpspec_at<VEK_OFFSETOF(Wrapper, context)>, operations,
                           {.attachreq = attachreq,
                            .attachackn = request<&ServerHandler::attachackn>,
                            .detach = request<&ServerHandler::detach>,
                            .abort = request<&ServerHandler::abort>});
    }

private:
    template <auto method>
    static auto invoke(void* server, cltpctxt* client, const auto&... arguments)
    {
        auto* self = static_cast<Wrapper*>(server);
        return (self->handler->*method)(self->cookie, client, arguments...);
    }

    static int attachreq(void* server, const svrp*, cltpctxt* client)
    {
        return invoke<&ServerHandler::attachreq>(server, client);
    }
};

} // namespace vek
