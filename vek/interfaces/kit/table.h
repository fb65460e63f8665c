// The compile-time lists that an interface's protocol is written in. Each row has a `key`, the member of the
// port that it describes, and a row's position gives its message code.
#pragma once

#include <vek/broker/client/srbclt.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace vek::kit {

template <class Pointer>
struct MemberPointer;

template <class T, class Struct>
struct MemberPointer<T Struct::*> {
    using Type = T;
    using Owner = Struct;
};

template <auto member>
using TypeOf = typename MemberPointer<decltype(member)>::Type;

template <auto member>
using OwnerOf = typename MemberPointer<decltype(member)>::Owner;

/// A member of an interface's own port or context, reached through the base that the broker knows.
template <auto member, class Base>
auto& member_of(Base* base)
{
    using Owner = std::conditional_t<std::is_const_v<Base>, const OwnerOf<member>, OwnerOf<member>>;
    return static_cast<Owner*>(base)->*member;
}

/// Tells members of any two types apart.
template <auto member>
struct Key {};

template <class... Rows>
struct List {
    using Tuple = std::tuple<Rows...>;

    /// The position of the row with that key, or the length of the list.
    template <auto key>
    static constexpr size_t index_of = [] {
        constexpr bool matches[] = {std::is_same_v<Key<key>, Key<Rows::key>>..., true};
        return std::ranges::find(matches, true) - matches;
    }();

    template <auto key>
    using Row = std::tuple_element_t<index_of<key>, Tuple>;

    /// Calls `visit<Row>()` for every row.
    static constexpr void for_each([[maybe_unused]] auto visit) { (visit.template operator()<Rows>(), ...); }

    /// Calls it for the row at that position. False if there is none.
    static bool with_row([[maybe_unused]] size_t index, [[maybe_unused]] auto visit)
    {
        return (... || (index-- == 0 && (visit.template operator()<Rows>(), true)));
    }
};

/// The values of one message, in the order in which they are read.
template <size_t n>
using Items = std::array<msgitem, n>;

template <size_t... n>
Items<(n + ... + 0)> join(const Items<n>&... parts)
{
    Items<(n + ... + 0)> all{};
    [[maybe_unused]] auto next = all.begin();
    ((next = std::ranges::copy(parts, next).out), ...);
    return all;
}

/// Fills the items from the message being received. Negative if it does not hold them.
template <size_t n>
int read(const Items<n>& items)
{
    return srbclt_readsd(&g_srbclt, items.data(), n);
}

} // namespace vek::kit
