// One-shot timers, any number of them over the platform's one.
//
// A timer is a record in its owner, linked into a list in the order of expiry, so arming neither allocates
// nor fails. Timers that are due together run in the order of their arming. A periodic user re-arms from its
// callback.
#pragma once

#include <vek/objects/adapt.h>
#include <vek/objects/list.h>

namespace vek {

enum class TimerState : uint16_t { Idle, Armed, Expired };

struct tmr : lnode {
    uint32_t period; ///< milliseconds, below 2^31; set by the owner before arming
    uint32_t due;
    TimerState state;
    uint32_t epoch; ///< the run of the kernel in which it was armed
    void* context;
    void (*function)(void* context, tmr* timer); ///< may be null
};

void tmr_init(tmr* self, void* context, void (*function)(void* context, tmr* timer));

/// Disarms the timer.
void tmr_term(tmr* self);

/// Starts the timer's period, afresh if it is running. Does nothing while the kernel is stopped.
void kernel_timer_arm(tmr* timer);

/// The callback will not run, even if the timer is already due. Harmless on an idle timer.
void kernel_timer_disarm(tmr* timer);

// For the kernel.

void timers_start();

/// Forgets the armed timers without touching them: their owners may be gone.
void timers_stop();

} // namespace vek
