// The kernel: a process's only scheduler, and the order of its start and stop.
//
// Work that is to run later is an event or a timer (timer.h). Events run in passes, each of which takes only
// what was queued when it began; sockets and timers get their turn in between. Everything runs on the thread
// that calls platform_mainloop, and nothing runs once the kernel has stopped.
#pragma once

#include <vek/kernel/cbrec.h>
#include <vek/kernel/sysmodule.h>
#include <vek/kernel/timer.h>

namespace vek {

struct Kernel;

/// The events that can wait at one time. One more is dropped.
inline constexpr uint32_t kernel_event_capacity = 250;

/// Free for applications; the library does not use it.
extern uint64_t g_et_info;

/// Starts the platform and queues the start of the modules, whose table must outlive the kernel. Other
/// processes reach this one by `name`, unless that is empty. Null if the platform fails or a kernel is
/// running.
Kernel* kernel_init(const char* name, const sysmodule* begin, const sysmodule* end);

/// Queues the orderly stop: the shutdown callback, the modules in reverse, kernel_term(), the exit callback.
/// A full queue does not lose it: it then runs before the next pass. Does nothing until the modules have been
/// started. Any thread may call it. SIGINT does the same.
void kernel_shutdown();

/// The orderly stop at once, and without the exit callback. SIGTERM does the same. Until the modules
/// have been started it is only kernel_term().
void kernel_abort();

/// Releases the kernel and the platform, leaving the modules as they are.
void kernel_term();

/// Queues a call of `event`'s function with its context and `key`. The record is copied. False, with nothing
/// queued, if the context is null, the kernel is stopped or its queue is full. Any thread may call it.
bool kernel_event_trigger(void* key, const cbrec* event);

/// Whether any event is queued.
bool kernel_event_pending();

/// Cancels every queued event with that key, context and function.
void kernel_event_kill(void* key, const cbrec* event);

/// For work that nothing else would carry on: queues `event` as kernel_event_trigger() does, or if the queue
/// is full arms `stand_in`, a timer of period 0 whose callback does what the event does. The loop's next turn
/// then runs it. False only if neither was done, as once the kernel has stopped. Only the loop's thread may
/// call it.
bool kernel_event_post(void* key, const cbrec* event, tmr* stand_in);

/// Cancels what kernel_event_post() queued or armed.
void kernel_event_withdraw(void* key, const cbrec* event, tmr* stand_in);

// The application's callbacks, to be attached after kernel_init(). Attaching gives 0, or -1 while another
// record is attached; the record must stay in place. Detaching brings the default back. The first two are
// called only if every module has started, and by default print a line. The default exit callback is exit(0).

int kernel_cbstartup_attach(const cbrec* callback);
void kernel_cbstartup_detach();
int kernel_cbshutdown_attach(const cbrec* callback);
void kernel_cbshutdown_detach();
int kernel_cbexit_attach(const cbrec* callback);
void kernel_cbexit_detach();

} // namespace vek
