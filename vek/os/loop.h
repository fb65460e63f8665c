// The message loop: one epoll set, one timer and a count of wake-ups, delivered as notices to windows.
//
// A turn of the loop sleeps until there is something to do. It then serves the ready descriptors, one
// wake-up, the timer and the signals, in that order, so that none of them can starve the others. Wake-ups and
// the timer live in memory and only decide how long the next sleep may be: neither costs a system call.
// A window's procedure may call anything here, and may end any window, its own included.
#pragma once

#include <vek/os/msgwnd.h>

namespace vek {

inline constexpr int loop_forever = -1;

/// One turn, which sleeps for at most `timeout_ms`, having flushed standard output. 1 if it delivered
/// something, 0 if not, and -1 when there is no window to deliver to.
int loop_turn(int timeout_ms);

/// Turns the loop for as long as `running` is true and there is a window. Wake-ups that follow within some
/// microseconds of a look at the descriptors are delivered without another.
void loop_run(const bool& running);

/// Whether the loop is owed a turn: its timer is due, a signal waits, or it has not looked at its descriptors
/// for longer than wake-ups may follow one another. Work that can go on for as long as others keep it busy
/// asks between its steps, and when it is owed lets the loop turn before it goes on.
bool loop_turn_due();

// Descriptors. Each belongs to one window: the one that last asked about it.

/// Reports Readable or Acceptable in every turn for as long as something is waiting, so an owner that does
/// not mean to read must pause. At the end of the stream it reports Closed, once. 0, or -1 with errno set.
int loop_watch_input(msgwnd* window, int descriptor);

/// Reports no input, and no Closed, until loop_watch_input() is called again.
void loop_pause_input(int descriptor);

/// Reports Writable once. 0, or -1 with errno set.
int loop_watch_output(msgwnd* window, int descriptor);

/// Must be called before a watched descriptor is closed. Nothing more is reported about it, not even in the
/// turn that is running. Does nothing for a descriptor that is not watched.
void loop_forget(int descriptor);

// The main window.

/// Sends wake-ups, the timer, SIGINT and SIGTERM to this window until it ends. Whatever is undelivered then
/// is dropped, and the two signals are handled as they were before.
void loop_set_main_window(msgwnd* window);

/// Asks for one Wakeup. The only function here that any thread may call.
void loop_post();

/// Asks for one Timer notice after that time, in place of any that is still to come.
void loop_arm_timer(uint32_t milliseconds);
void loop_disarm_timer();

// For msgwnd_init() and msgwnd_term().

int loop_open();
void loop_close();
void loop_forget_window(const msgwnd* window);

} // namespace vek
