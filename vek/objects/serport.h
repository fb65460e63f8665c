// The serialisation port, through which every value enters and leaves a message.
//
// Values travel as their raw little-endian bytes, without tags or padding. A message is built back to front:
// what is pushed last is read first. A push copies nothing, so the value must outlive the send. What comes
// in is not trusted: a pull past the end fails, and a count is held against the bytes that remain before any
// memory is spent on it. Every function here gives a negative result for failure.
#pragma once

#include <vek/objects/bstack.h>
#include <vek/objects/class.h>

#include <algorithm>
#include <concepts>

namespace vek {

struct serport;

struct serport_ops : optable {
    /// Puts the segments, in their order, in front of everything pushed before.
    int (*push)(serport* self, const bufseg* segments, uint32_t count);
    /// Fills the segments from the incoming message; -1 if that ends first.
    int (*pull)(serport* self, const bufseg* segments, uint32_t count);
    /// The number of bytes of the incoming message that have not been pulled yet.
    uint32_t (*remaining)(const serport* self);
};

struct serport : object {
    using Ops = serport_ops;
};

VEK_DECLARE_ABSTRACT_CLASS(serport);

/// Push and pull one segment. A size beyond 32 bits gives -1.
int serport_push(serport* port, const void* bytes, uint64_t size);
int serport_pull(serport* port, void* bytes, uint64_t size);

/// Whether the rest of the incoming message is long enough for `count` items of `size` bytes each.
bool serport_holds(const serport* port, uint64_t count, uint64_t size);

/// One level of a value that can contain its own kind. False once values nest more than 64 deep.
class Nesting {
public:
    Nesting();
    ~Nesting();
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    explicit operator bool() const;
};

/// How many of `claimed` items to have room for, now that `arrived` of them have been read. Every level of a
/// nested value could lay claim to the same remaining bytes, so room is made only as the items arrive.
constexpr uint32_t room_for_arrivals(uint32_t arrived, uint32_t claimed)
{
    constexpr uint32_t first_room = 8;
    return std::min<uint64_t>(claimed, 2 * uint64_t{arrived} + first_room);
}

/// The wire form of T: `push`, `pull`, their array forms `pushv` and `pullv`, and `least_size`, the fewest
/// bytes that one value takes. Each type that can travel specialises it, mostly by one of the bases below.
template <class T>
struct Wire;

/// A value that travels as the bytes it has in memory. An array of them is one segment.
template <class T>
struct RawWire {
    using Type = T;
    static constexpr uint32_t least_size = sizeof(T);
    static int push(const T* value, serport* port) { return pushv(value, 1, port); }
    static int pull(T* value, serport* port) { return pullv(value, 1, port); }
    static int pushv(const T* values, uint32_t n, serport* port)
    {
        return serport_push(port, values, n * sizeof(T));
    }
    static int pullv(T* values, uint32_t n, serport* port)
    {
        return serport_pull(port, values, n * sizeof(T));
    }
};

/// A value with push and pull functions of its own. An array of them travels element by element.
template <class T, auto push_one, auto pull_one, uint32_t least>
struct ElementWire {
    using Type = T;
    static constexpr uint32_t least_size = least;
    static int push(const T* value, serport* port) { return push_one(value, port); }
    static int pull(T* value, serport* port) { return pull_one(value, port); }

    static int pushv(const T* values, uint32_t n, serport* port)
    {
        while (n > 0)
            if (push_one(&values[--n], port) < 0)
                return -1;
        return 0;
    }

    static int pullv(T* values, uint32_t n, serport* port)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (pull_one(&values[i], port) < 0)
                return -1;
        return 0;
    }
};

/// Pushes values so that they are read in the order written. They are given by address, since the port keeps
/// it.
inline int push_values(serport*)
{
    return 0;
}

template <class First, class... Rest>
int push_values(serport* port, const First* first, const Rest*... rest)
{
    return push_values(port, rest...) < 0 ? -1 : Wire<First>::push(first, port);
}

/// Pulls values in the order written, stopping at the first failure. 0 or -1.
template <class... T>
int pull_values([[maybe_unused]] serport* port, T*... values)
{
    return (... && (Wire<T>::pull(values, port) >= 0)) ? 0 : -1;
}

template <class T>
struct Holder;

template <class T>
struct Wire<Holder<T>> : Wire<T> {};

} // namespace vek

/// The four public functions of one kind of value, `<kind>_push` to `<kind>_pullv`.
#define VEK_DECLARE_WIRE(kind, T)                                                                            \
    int kind##_push(T const* value, serport* port);                                                          \
    int kind##_pull(T* value, serport* port);                                                                \
    int kind##_pushv(T const* values, uint32_t n, serport* port);                                            \
    int kind##_pullv(T* values, uint32_t n, serport* port)

// clang-format off
/// Defines all four from Wire<T>, or only the array forms where the single ones are written by hand.
#define VEK_WIRE(kind, T)                                                                                    \
    int kind##_push(T const* value, serport* port) { return Wire<T>::push(value, port); }                    \
    int kind##_pull(T* value, serport* port) { return Wire<T>::pull(value, port); }                          \
    VEK_WIRE_ARRAYS(kind, T)
#define VEK_WIRE_ARRAYS(kind, T)                                                                             \
    int kind##_pushv(T const* values, uint32_t n, serport* port) { return Wire<T>::pushv(values, n, port); } \
    int kind##_pullv(T* values, uint32_t n, serport* port) { return Wire<T>::pullv(values, n, port); }       \
    static_assert(true)
// clang-format on

namespace vek {

template <class T>
requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)struct Wire<T> : RawWire<T> {
};

// These declare byte_push, byte_pull, byte_pushv, byte_pullv, word_push, word_pull, word_pushv, word_pullv,
// dword_push, dword_pull, dword_pushv, dword_pullv, lword_push, lword_pull, lword_pushv, lword_pullv,
// double_push, double_pull, double_pushv, double_pullv.
VEK_DECLARE_WIRE(byte, uint8_t);
VEK_DECLARE_WIRE(word, uint16_t);
VEK_DECLARE_WIRE(dword, uint32_t);
VEK_DECLARE_WIRE(lword, uint64_t);
VEK_DECLARE_WIRE(double, double);

/// A single truth value travels as one byte, 0 or 1; in an array each keeps its four bytes.
// Declares bool_push, bool_pull, bool_pushv, bool_pullv.
VEK_DECLARE_WIRE(bool, bool32);
extern const uint8_t c_True;
extern const uint8_t c_False;

/// Names the truth value in templates, where bool32 could not be told from a number.
struct Bool;

template <>
struct Wire<Bool> : RawWire<bool32> {
    static constexpr uint32_t least_size = 1;
    static int push(const bool32* value, serport* port) { return bool_push(value, port); }
    static int pull(bool32* value, serport* port) { return bool_pull(value, port); }
};

/// A pointer travels as an opaque token, its low 32 bits.
// Declares ptr_push, ptr_pull, ptr_pushv, ptr_pullv.
VEK_DECLARE_WIRE(ptr, void*);

template <>
struct Wire<void*> : ElementWire<void*, ptr_push, ptr_pull, sizeof(uint32_t)> {};

} // namespace vek
