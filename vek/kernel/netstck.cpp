/*
 * Keeps the segments at the high end of a heap array, with the free slots between `base` and
 * `top`, so growing has to line the contents up with the new end.
 */
#include <vek/kernel/netstck.h>

#include <algorithm>
#include <cstdlib>

namespace vek {

namespace {

/// Moves the stack, with its contents, to a larger array.
int grow(netstck* self, uint64_t capacity)
{
    auto* slots =
        capacity <= UINT32_MAX ? static_cast<bufseg*>(std::malloc(capacity * sizeof(bufseg))) : nullptr;
    if (!slots)
        return -1;
    // copy_backward() returns the start of the copy, which is the new top.
    self->top = std::copy_backward(self->top, self->end, slots + capacity);
    std::free(self->base);
    self->base = slots;
    self->end = slots + capacity;
    return 0;
}

} // namespace

int netstck_init(netstck* self, uint32_t capacity)
{
    bstack_init(self);
    return netstck_alloc(self, capacity);
}

void netstck_term(netstck* self)
{
    std::free(self->base);
    bstack_init(self);
}

int netstck_alloc(netstck* self, uint32_t capacity)
{
    if (self->end - self->base >= capacity)
        return 0;
    if (grow(self, capacity) < 0)
        return -1;
    bstack_clear(self);
    return 0;
}

int netstck_push(netstck* self, const bufseg* segments, uint32_t count)
{
    // Growth makes room for twice the new total: with 3 segments held, 1 slot free and 2 to push,
    // the array goes from 4 slots to 10.
    if (self->top - self->base < count && grow(self, 2 * (bstack_segments(self).size() + count)) < 0)
        return -1;
    return bstack_push(self, segments, count, bstack_no_limit);
}

} // namespace vek
