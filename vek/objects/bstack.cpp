/*
 * Lays message segments into an array from its upper end and consumes them again from the top.
 * Splicing is a push onto one stack followed by a pop from the other. bstack_set has to supply the
 * slots first; until then pushing even one byte fails.
 */
#include <vek/objects/bstack.h>

#include <algorithm>
#include <cstddef>

namespace vek {

uint64_t segments_size(std::span<const bufseg> segments)
{
    uint64_t size = 0;
    for (const bufseg& each : segments)
        size += each.pointer ? each.length : 0;
    return size;
}

void bstack_init(bstack* self)
{
    *self = {};
}

void bstack_term(bstack* self)
{
    bstack_clear(self);
}

void bstack_clear(bstack* self)
{
    self->top = self->end;
    self->total = 0;
}

void bstack_set(bstack* self, bufseg* slots, uint32_t count)
{
    *self = {.base = slots, .end = slots + count, .top = slots + count, .total = 0};
}

int bstack_push(bstack* self, const bufseg* segments, uint32_t count, uint32_t limit)
{
    // This pass only counts, so a refusal leaves the stack untouched. Segments of 3, 0 and 4 bytes
    // under a limit of 5 need two slots, holding 3 and 2 bytes.
    uint32_t taken = 0;
    ptrdiff_t needed = 0;
    for (uint32_t i = 0; i < count && taken < limit; ++i) {
        const uint32_t length = segments[i].length;
        if (uint64_t{self->total} + taken + length > UINT32_MAX)
            return -1;
        needed += length != 0;
        taken += std::min(length, limit - taken);
    }
    if (needed > self->top - self->base)
        return -1;

    self->top -= needed;
    self->total += taken;
    for (bufseg* slot = self->top; taken > 0; ++segments) {
        if (segments->length == 0)
            continue;
        *slot++ = segments->length > taken ? segment(segments->pointer, taken) : *segments;
        taken -= std::min(segments->length, taken);
    }
    return 0;
}

void bstack_pop(bstack* self, uint32_t bytes)
{
    while (bytes > 0 && self->top != self->end) {
        bufseg& first = *self->top;
        const uint32_t taken = std::min(first.length, bytes);
        // Popping 4 bytes from a 10-byte segment leaves its slot in use, 4 bytes further on and 6
        // long.
        if (taken == first.length)
            ++self->top;
        else
            first = first.pointer ? segment(static_cast<char*>(first.pointer) + taken, first.length - taken)
                                  : bufseg{};
        bytes -= taken;
        self->total -= taken;
    }
}

void bstack_splice(bstack* source, bstack* destination, uint32_t bytes)
{
    // Each segment needs at most one slot. With 2 free, three segments of 4 bytes and bytes at 10,
    // 8 are moved.
    const ptrdiff_t available = std::min(source->end - source->top, destination->top - destination->base);
    uint32_t moved = 0;
    uint32_t count = 0;
    for (; count < available && moved < bytes; ++count)
        moved += std::min(source->top[count].length, bytes - moved);

    if (bstack_push(destination, source->top, count, moved) == 0)
        bstack_pop(source, moved);
}

} // namespace vek
