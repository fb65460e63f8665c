// A queue of events in a ring of fixed size, which belongs to the caller.
//
// It never allocates. When it is full it drops the event, and says so at every read from then on, because a
// process that has lost an event can no longer be trusted. A cancelled event keeps its slot.
#pragma once

#include <vek/kernel/cbrec.h>

#include <cstdint>

namespace vek {

/// A null context means no event: one that was cancelled, or the read of an empty queue.
struct Event {
    void* key;
    cbrec callback;

    friend bool operator==(const Event&, const Event&) = default;
};

struct evtque {
    Event* ring;
    uint32_t size;
    uint32_t write_index;
    uint32_t read_index;
    uint32_t count;
    uint32_t maxsize; ///< the largest count so far
    bool overflow;
};

struct PutResult {
    bool stored;
    bool was_empty; ///< the event was stored, and is the only one
    bool overflow;  ///< this event or an earlier one was dropped
};

void evtque_init(evtque* self, Event* ring, uint32_t size);

/// Prints the largest count, if the ring was ever more than half full.
void evtque_term(evtque* self);

/// Appends an event. With a non-zero `lock`, any thread may call it.
PutResult evtque_put(evtque* self, void* key, const cbrec* callback, int lock);

/// Takes the oldest event.
Event evtque_get(evtque* self);

/// Cancels every queued event with that key, context and function.
void evtque_remove(evtque* self, void* key, const cbrec* callback);

/// The events queued now, cancelled ones included.
uint32_t evtque_count(const evtque* self);

} // namespace vek
