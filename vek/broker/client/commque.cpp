#include <vek/broker/client/commque.h>
#include <vek/kernel/kernel.h>

namespace vek {

namespace {

void raise_event(commque* self)
{
    // Only the first request raises the event, so a dropped one would stall the queue for good.
    if (self->running && !self->in_handler)
        kernel_event_post(self, &self->event, &self->stand_in);
}

void run_event(commque* self)
{
    cbrec_call(&self->event, self);
}

void withdraw_event(commque* self)
{
    kernel_event_withdraw(self, &self->event, &self->stand_in);
}

} // namespace

void commque_init(commque* self, void* context, void (*drain)(void*, void*))
{
    *self = {.event = {context, drain}, .running = 1};
    list_init(&self->requests);
    tmr_init(&self->stand_in, self, adapt<run_event>);
}

void commque_term(commque* self)
{
    // The owner's ports are released after its queue. Their clients' last callbacks must not raise an event.
    self->running = 0;
    withdraw_event(self);
    list_term(&self->requests);
}

void commque_put(commque* self, lnode* link)
{
    if (!self->requests.first)
        raise_event(self);
    list_insert(&self->requests, nullptr, link);
}

void commque_remove(commque* self, lnode* link)
{
    list_erase(&self->requests, link);
    if (!self->requests.first)
        withdraw_event(self);
}

lnode* commque_get(commque* self)
{
    lnode* link = self->running ? self->requests.first : nullptr;
    list_erase(&self->requests, link);
    return link;
}

void commque_halt(commque* self)
{
    self->running = 0;
    if (self->requests.first)
        withdraw_event(self);
}

void commque_run(commque* self)
{
    if (!std::exchange(self->running, 1) && self->requests.first)
        raise_event(self);
}

// A server that answers inside its operation, and a client that asks again from its response callback, put a
// request for every one that runs. A pass therefore takes only those that were queued when it began, and
// raises the event again for the rest, so that the loop's timers, descriptors and signals get their turn in
// between.
void CompBase::comm_event(CompBase*, commque* queue)
{
    queue->in_handler = 1;
    for (uint32_t left = queue->requests.count; left > 0; --left) {
        lnode* link = commque_get(queue);
        if (!link)
            break;
        cltpctxt_exec_event(owner_of(&cltpctxt::queue_link, link));
    }
    queue->in_handler = 0;
    if (queue->requests.first)
        raise_event(queue);
}

} // namespace vek
