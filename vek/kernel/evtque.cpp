/*
 * Keeps events in the caller's ring with a read index, a write index and a count. Reads,
 * cancellations and counts run with interrupts disabled, and so does a put unless its caller
 * passes a zero lock.
 */
#include <vek/kernel/evtque.h>
#include <vek/kernel/platform.h>

#include <algorithm>
#include <cstdio>

namespace vek {

namespace {

class QueueLock {
public:
    QueueLock() { platform_irq_disable(); }
    ~QueueLock() { platform_irq_enable(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
};

uint32_t index_after(const evtque* self, uint32_t index)
{
    return index + 1 == self->size ? 0 : index + 1;
}

PutResult append(evtque* self, const Event& event)
{
    // The two indexes are equal both in a full ring and in an empty one, so the count has to
    // decide.
    if (self->count == self->size) {
        self->overflow = true;
        return {.stored = false, .was_empty = false, .overflow = true};
    }
    self->ring[self->write_index] = event;
    self->write_index = index_after(self, self->write_index);
    ++self->count;
    self->maxsize = std::max(self->maxsize, self->count);
    return {.stored = true, .was_empty = self->count == 1, .overflow = self->overflow};
}

} // namespace

void evtque_init(evtque* self, Event* ring, uint32_t size)
{
    *self = {.ring = ring, .size = size};
}

void evtque_term(evtque* self)
{
    if (self->maxsize > self->size / 2)
        std::printf("evtque_term(): maxsize: %u\n", self->maxsize);
}

PutResult evtque_put(evtque* self, void* key, const cbrec* callback, int lock)
{
    // The caller must then already keep every other user of the queue out.
    if (!lock)
        return append(self, {key, *callback});
    const QueueLock locked;
    return append(self, {key, *callback});
}

Event evtque_get(evtque* self)
{
    const QueueLock locked;
    if (self->overflow)
        std::puts("!!!!!! EVENT_QUEUE OVERFLOW !!!!!!");
    if (self->count == 0)
        return {};
    const Event event = self->ring[self->read_index];
    self->read_index = index_after(self, self->read_index);
    --self->count;
    return event;
}

void evtque_remove(evtque* self, void* key, const cbrec* callback)
{
    const QueueLock locked;
    uint32_t index = self->read_index;
    // Walks only the occupied slots: with size 4, read index 3 and count 2 it visits slots 3 and
    // 0. Clearing the context in place spares shifting the ring, and evtque_get() later hands the
    // slot out as no event.
    for (uint32_t left = self->count; left > 0; --left) {
        if (self->ring[index] == Event{key, *callback})
            self->ring[index].callback.context = nullptr;
        index = index_after(self, index);
    }
}

uint32_t evtque_count(const evtque* self)
{
    const QueueLock locked;
    return self->count;
}

} // namespace vek
