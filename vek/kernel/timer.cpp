#include <vek/kernel/platform.h>
#include <vek/kernel/timer.h>
#include <vek/os/clock.h>

#include <algorithm>
#include <optional>

namespace vek {

namespace {

struct Timers {
    bool running;
    uint32_t epoch;
    list armed;                         ///< in the order of expiry
    list expired;                       ///< their callbacks are about to run
    std::optional<uint32_t> programmed; ///< the due time that the platform's timer is set for
};

constinit Timers timers{};

tmr* first_of(const list& timer_list)
{
    return static_cast<tmr*>(timer_list.first);
}

bool is_later(const lnode* timer, uint32_t time)
{
    return timer && clock_difference(static_cast<const tmr*>(timer)->due, time) > 0;
}

/// The first armed timer that is due after `time`, or null.
lnode* first_later_than(uint32_t time)
{
    if (is_later(timers.armed.first, time))
        return timers.armed.first;
    // A timer that is armed now usually belongs near the end.
    lnode* found = nullptr;
    for (lnode* node = timers.armed.last; is_later(node, time); node = node->prev)
        found = node;
    return found;
}

void unlink(tmr* timer)
{
    if (timer->state != TimerState::Idle && timer->epoch == timers.epoch)
        list_erase(timer->state == TimerState::Armed ? &timers.armed : &timers.expired, timer);
    timer->state = TimerState::Idle;
}

/// Sets the platform's timer for the earliest of ours. It is left alone while that due time stays the same,
/// or constant re-arming of other timers would put an overdue one off for ever.
void program_platform_timer()
{
    const tmr* head = first_of(timers.armed);
    if (!head) {
        timers.programmed.reset();
        platform_timer_disarm();
    } else if (timers.programmed != head->due) {
        timers.programmed = head->due;
        platform_timer_arm(std::max(clock_difference(head->due, platform_getclock()), 0));
    }
}

void kernel_timer_event()
{
    // The run that is due goes in front of any that a pass further out has still to call.
    const uint32_t now = platform_getclock();
    lnode* end = timers.armed.first;
    for (; end && !is_later(end, now); end = end->next)
        static_cast<tmr*>(end)->state = TimerState::Expired;
    list_splice_seq(&timers.expired, timers.expired.first, &timers.armed, timers.armed.first, end);
    timers.programmed.reset();
    program_platform_timer();

    // A callback that stops the kernel empties the list.
    while (tmr* timer = first_of(timers.expired)) {
        unlink(timer);
        if (timer->function)
            timer->function(timer->context, timer);
    }
}

constinit const cbrec timer_handler{&timers, adapt<kernel_timer_event>};

} // namespace

void tmr_init(tmr* self, void* context, void (*function)(void*, tmr*))
{
    *self = {};
    self->context = context;
    self->function = function;
}

void tmr_term(tmr* self)
{
    kernel_timer_disarm(self);
}

void kernel_timer_arm(tmr* timer)
{
    if (!timers.running)
        return;
    unlink(timer);
    timer->due = platform_getclock() + timer->period;
    timer->state = TimerState::Armed;
    timer->epoch = timers.epoch;
    list_insert(&timers.armed, first_later_than(timer->due), timer);
    program_platform_timer();
}

void kernel_timer_disarm(tmr* timer)
{
    unlink(timer);
    if (timers.running)
        program_platform_timer();
}

void timers_start()
{
    timers.running = true;
    platform_timer_attach(&timer_handler);
}

void timers_stop()
{
    platform_timer_disarm();
    platform_timer_detach();
    timers = {.epoch = timers.epoch + 1};
}

} // namespace vek
