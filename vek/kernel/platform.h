// The platform: all that the kernel asks of the system, and the user-interface module that owns the main
// loop.
//
// It offers one wake-up, one timer and two signals, each with a slot for one handler, and calls every handler
// from the loop on the application's thread. Starting it also starts the inter-process manager.
#pragma once

#include <vek/kernel/cbrec.h>
#include <vek/objects/str.h>
#include <vek/os/shlib.h>

namespace vek {

/// Starts the platform for a process of that name. 0, or -1 after a message with nothing left behind.
int platform_init(const char* name);
void platform_term();

/// Runs the user-interface module's loop. The default module's returns 0 once the kernel has stopped.
extern int (*platform_mainloop)();

/// Takes `apprcv_init`, `apprcv_term` and `apprcv_mainloop` from that library instead of vek-text.so. To be
/// called before kernel_init(); no name changes nothing. 0, or -1 after a message with nothing changed.
int platform_setuif(const char* file);

// Attaching gives 0, or -1 when the slot is taken. A record must outlive its attachment.

int platform_event_attach(const cbrec* handler);
void platform_event_detach();
int platform_timer_attach(const cbrec* handler);
void platform_timer_detach();
int platform_signal_attach(void (*handler)(int signal)); ///< SIGINT
void platform_signal_detach();
int platform_term_attach(void (*handler)()); ///< SIGTERM
void platform_term_detach();

/// Asks for exactly one later call of the event handler. Any thread may call it.
void platform_event_trigger();

/// Asks for one call of the timer handler after that time, at least 1 ms, in place of any still to come.
void platform_timer_arm(uint32_t milliseconds);
void platform_timer_disarm();

/// Milliseconds since platform_init(), wrapping at 2^32.
uint32_t platform_getclock();

/// Enter and leave the lock that guards the event queue against other threads. It may be nested.
void platform_irq_disable();
void platform_irq_enable();

/// The code of this machine's byte order: 0 for little-endian.
int platform_getendian();

/// Sets `text` to a new unique identifier of 36 characters. 0 or -1.
int platform_uuid(str* text);

/// Makes standard output unbuffered. 0, or -1 after a message.
int platform_setunbuffered();

} // namespace vek
