// The segment stack on which messages are built back to front.
//
// It holds pointers, never bytes: whatever a segment points at must stay as it is until the message has been
// sent. The stack grows downwards through an array that belongs to its owner, so the used slots, from `top`
// to `end`, are the message in reading order.
#pragma once

#include <cstdint>
#include <span>

namespace vek {

struct bufseg {
    uint32_t length;
    void* pointer;
};

/// A segment over `length` bytes. A null pointer gives an empty one.
inline bufseg segment(const void* pointer, uint32_t length)
{
    return {pointer ? length : 0, const_cast<void*>(pointer)};
}

/// The bytes in all the segments. One without a pointer counts as empty.
uint64_t segments_size(std::span<const bufseg> segments);

struct bstack {
    bufseg* base;
    bufseg* end;
    bufseg* top;
    uint32_t total; ///< bytes in all used segments
};

inline constexpr uint32_t bstack_no_limit = UINT32_MAX;

void bstack_init(bstack* self);
void bstack_term(bstack* self);
void bstack_clear(bstack* self);

/// Hands the stack its array and empties it.
void bstack_set(bstack* self, bufseg* slots, uint32_t count);

/// Puts the first `limit` bytes of the segments on top, leaving out empty ones. 0, or -1 with nothing pushed
/// when the slots run out or the total would pass 32 bits.
int bstack_push(bstack* self, const bufseg* segments, uint32_t count, uint32_t limit);

/// Consumes up to `bytes` bytes from the top.
void bstack_pop(bstack* self, uint32_t bytes);

/// Moves up to `bytes` bytes from the top of `source` onto `destination`, as far as that has free slots.
void bstack_splice(bstack* source, bstack* destination, uint32_t bytes);

/// The used segments in reading order.
inline std::span<bufseg> bstack_segments(const bstack* self)
{
    return {self->top, self->end};
}

} // namespace vek
