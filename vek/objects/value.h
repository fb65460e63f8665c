// What generic code knows about a value: how to start, end, empty, copy, exchange and compare one.
//
// Values are trivial structs with init and term functions, because they live inside objects and records in
// raw memory. Value<T> gathers those functions under common names; Owned<T> calls them for a local variable.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace vek {

/// The operations of a plain value, one that owns nothing. Types that do own something specialise this.
template <class T>
struct Value {
    static constexpr bool plain = true;
    static void init(T* self) { *self = {}; }
    static void term(T*) {}
    static void clear(T* self) { *self = {}; }
    static void copy(T* self, const T* source) { *self = *source; }
    static void swap(T* a, T* b) { std::swap(*a, *b); }
    static bool equal(const T* a, const T* b) { return *a == *b; }
    static size_t hash(const T* self) { return std::hash<T>{}(*self); }
};

/// The base of Value<T> for a handle to shared data, given the handle's own functions.
template <class T, auto init_, auto term_, auto clear_, auto copy_, auto swap_>
struct HandleValue {
    static constexpr bool plain = false;
    static void init(T* self) { init_(self); }
    static void term(T* self) { term_(self); }
    static void clear(T* self) { clear_(self); }
    static void copy(T* self, const T* source) { copy_(self, source); }
    static void swap(T* a, T* b) { swap_(a, b); }
};

/// A T that initialises and terminates itself. Its address goes wherever a T* is wanted.
template <class T>
struct Holder : T {
    Holder() { Value<T>::init(this); }
    Holder(const T& source) : Holder() { Value<T>::copy(this, &source); }
    Holder(const Holder& source) : Holder() { Value<T>::copy(this, &source); }
    Holder(Holder&& source) noexcept : Holder() { Value<T>::swap(this, &source); }
    ~Holder() { Value<T>::term(this); }

    Holder& operator=(Holder source) noexcept
    {
        Value<T>::swap(this, &source);
        return *this;
    }
};

/// A local variable of any value type: `Owned<T> value{};` is empty and cleans up after itself.
template <class T>
using Owned = std::conditional_t<Value<T>::plain, T, Holder<T>>;

/// Two values of one type. All the framework's pairs are instances of this.
template <class T>
struct Pair {
    T first;
    T second;

    friend bool operator==(const Pair&, const Pair&) = default;
};

template <class T>
struct Value<Pair<T>> {
    using Member = Value<T>;
    static constexpr bool plain = Member::plain;

    static void init(Pair<T>* self) { both<Member::init>(self); }
    static void term(Pair<T>* self) { both<Member::term>(self); }
    static void clear(Pair<T>* self) { both<Member::clear>(self); }
    static void copy(Pair<T>* self, const Pair<T>* source) { both<Member::copy>(self, source); }
    static void swap(Pair<T>* a, Pair<T>* b) { both<Member::swap>(a, b); }
    static size_t hash(const Pair<T>* self)
    {
        return Member::hash(&self->first) * 1'000'003 + Member::hash(&self->second);
    }

    static bool equal(const Pair<T>* a, const Pair<T>* b)
    {
        return Member::equal(&a->first, &b->first) && Member::equal(&a->second, &b->second);
    }

private:
    template <auto operation>
    static void both(auto*... pairs)
    {
        operation(&pairs->first...);
        operation(&pairs->second...);
    }
};

} // namespace vek
