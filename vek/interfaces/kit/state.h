// The rows of a protocol's State: what each getter last said, as a server proxy keeps it.
//
// A row is also the sample that is taken on the server's side to be sent. It starts as zero or empty, so
// that a getter which writes nothing leaks nothing.
#pragma once

#include <vek/interfaces/kit/table.h>
#include <vek/interfaces/port.h>

namespace vek::kit {

/// A truth value that may arrive as any byte. It is kept as 0 or 1, as if it had been sent from here.
struct Truth;

/// In a full state, being enabled travels as its opposite.
struct Disabled;

} // namespace vek::kit

template <>
struct vek::Wire<vek::kit::Truth> {
    using Type = bool32;

    static int push(const bool32* value, serport* port) { return bool_push(value, port); }

    static int pull(bool32* value, serport* port)
    {
        const int result = bool_pull(value, port);
        *value = *value != 0;
        return result;
    }
};

template <>
struct vek::Wire<vek::kit::Disabled> {
    using Type = bool32;

    static int push(const bool32* enabled, serport* port)
    {
        return byte_push(*enabled ? &c_False : &c_True, port);
    }

    static int pull(bool32* enabled, serport* port)
    {
        const int result = bool_pull(enabled, port);
        *enabled = !*enabled;
        return result;
    }
};

namespace vek::kit {

/// The outputs of a getter, which travel as what they are.
template <auto getter, class Getter = TypeOf<getter>>
struct Cached;

template <auto getter, class... T>
struct Cached<getter, GetterOp<T...>> {
    static constexpr auto key = getter;
    using EventForm = std::tuple_element_t<0, std::tuple<T...>>;

    std::tuple<Owned<T>...> values{};

    void fetch(const svrpctxt* server, cltpctxt* client)
    {
        std::apply(
            [&](auto&... value) {
                member_of<getter>(server->port)(svrpctxt_server(server), client, &value...);
            },
            values);
    }

    void copy_to(T*... outputs) const
    {
        std::apply([&](auto&... value) { (Value<T>::copy(outputs, &value), ...); }, values);
    }

    auto event_items()
    {
        return std::apply([](auto&... value) { return Items<sizeof...(T)>{item_as<T>(&value)...}; }, values);
    }

    auto state_items() { return event_items(); }
};

/// A getter's truth value.
template <auto getter, class StateForm = Truth>
struct CachedFlag : Cached<getter> {
    using EventForm = Bool;

    Items<1> event_items() { return {item_as<Truth>(&std::get<0>(this->values))}; }
    Items<1> state_items() { return {item_as<StateForm>(&std::get<0>(this->values))}; }
};

/// The enable flag of a user-interface element, which is on until the server says otherwise.
template <auto getter>
struct CachedEnable : CachedFlag<getter, Disabled> {
    CachedEnable() { std::get<0>(this->values) = true; }
};

/// Several rows, taken or received together.
template <class Rows>
struct Sample;

template <class... Rows>
struct Sample<List<Rows...>> : Rows... {
    void fetch([[maybe_unused]] const svrpctxt* server, [[maybe_unused]] cltpctxt* client)
    {
        (Rows::fetch(server, client), ...);
    }
    auto event_items() { return join(Rows::event_items()...); }
    auto state_items() { return join(Rows::state_items()...); }

    /// Replaces these rows of a sample that may have more.
    void move_into([[maybe_unused]] auto& cache)
    {
        ((static_cast<Rows&>(cache) = static_cast<Rows&&>(*this)), ...);
    }
};

} // namespace vek::kit
