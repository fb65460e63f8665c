// Typed functions for untyped slots.
//
// Operation tables and callback records hold plain function pointers that take a base class or a void*,
// while the code behind them wants its own types. adapt<f> converts to any function pointer type by way
// of a generated forwarder, so no function is ever called through a type that is not its own.
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vek {

/// The result and parameters of a function. A member function has its object as the first parameter.
template <class F>
struct Signature;

template <class R, class... Params, bool no_throw>
struct Signature<R (*)(Params...) noexcept(no_throw)> {
    using Result = R;
    template <size_t i>
    using Param = std::tuple_element_t<i, std::tuple<Params...>>;
    static constexpr size_t arity = sizeof...(Params);
};

template <class R, class Self, class... Params, bool no_throw>
struct Signature<R (Self::*)(Params...) noexcept(no_throw)> : Signature<R (*)(Self*, Params...)> {};

template <class R, class Self, class... Params, bool no_throw>
struct Signature<R (Self::*)(Params...) const noexcept(no_throw)> : Signature<R (*)(const Self*, Params...)> {
};

template <auto f>
class Adapter {
    using Target = Signature<decltype(f)>;

    template <class R, class... Args>
    static R forward(Args... args)
    {
        return static_cast<R>(call(std::tie(args...), std::make_index_sequence<Target::arity>{}));
    }

    template <class Args, size_t... i>
    static auto call([[maybe_unused]] const Args& args, std::index_sequence<i...>)
    {
        return std::invoke(f, static_cast<typename Target::template Param<i>>(std::get<i>(args))...);
    }

public:
    template <class R, class... Args>
    using Slot = R (*)(Args...);

    template <class R, class... Args>
    constexpr operator Slot<R, Args...>() const
    {
        if constexpr (std::is_convertible_v<decltype(f), Slot<R, Args...>>)
            return f;
        else
            return forward<R, Args...>;
    }
};

/// Stands for the function or member function `f` in a slot of another signature. Each argument and the
/// result are converted with static_cast; trailing arguments that `f` does not take are dropped.
template <auto f>
inline constexpr Adapter<f> adapt;

} // namespace vek
