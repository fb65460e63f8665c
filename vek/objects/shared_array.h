// The layout of a shared, counted, copy-on-write array. Its operations are in array_family.h.
//
// A handle always points at a representation. Empty arrays share a static one, which is never written; an
// array that was cleared may keep its own for reuse, with no shares. Every slot up to the capacity is
// initialised, and those past the count are empty.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vek {

/// A capacity with room to spare, so that filling an array element by element takes linear time.
constexpr uint32_t room_to_grow(uint32_t count)
{
    return count + std::min(count / 2, UINT32_MAX - count);
}

/// Followed in its block by `capacity` elements.
template <class T>
struct alignas(T) ArrayRep {
    int32_t shares;
    uint32_t capacity;
    uint32_t count;

    T* begin() { return reinterpret_cast<T*>(this + 1); }
    T* end() { return begin() + count; }
    const T* begin() const { return reinterpret_cast<const T*>(this + 1); }
    const T* end() const { return begin() + count; }
};

/// The handle. It can be read like a standard container; writing goes through its functions.
template <class T>
struct SharedArray {
    ArrayRep<T>* rep;

    uint32_t size() const { return rep->count; }
    bool empty() const { return rep->count == 0; }
    const T* begin() const { return rep->begin(); }
    const T* end() const { return rep->end(); }
    const T& operator[](uint32_t index) const { return begin()[index]; }
};

} // namespace vek
