// The request queue of a server object.
//
// Requests are queued and run later from a kernel event, in order, so that none runs inside the call that
// issued it. The owner's `sendreq` puts the client's `queue_link`, and its `cancelreq` removes it.
//
//     commque_init(&self->requests, self, adapt<CompBase::comm_event>);
#pragma once

#include <vek/broker/client/context.h>
#include <vek/kernel/cbrec.h>
#include <vek/kernel/timer.h>

namespace vek {

struct commque {
    list requests; ///< of client contexts, by their `queue_link`
    cbrec event;
    tmr stand_in; ///< runs `event` when the kernel's queue had no room for it
    bool32 running;
    bool32 in_handler; ///< set by the draining function for as long as it runs
};

/// A running, empty queue that is drained by `drain` (context, queue). The context must not be null.
void commque_init(commque* self, void* context, void (*drain)(void* context, void* queue));
void commque_term(commque* self);

void commque_put(commque* self, lnode* link);
void commque_remove(commque* self, lnode* link);

/// Takes the first link out. Null when the queue is empty or halted.
lnode* commque_get(commque* self);

/// Hold the requests back, and let them run again.
void commque_halt(commque* self);
void commque_run(commque* self);

class CompBase {
public:
    /// The usual draining function: runs the requests in order, no more of them than were queued when it was
    /// called, and stops early if the queue is halted. The rest run in a pass of their own, from a new event.
    static void comm_event(CompBase* owner, commque* queue);
};

} // namespace vek
