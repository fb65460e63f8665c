// Message windows: the addresses to which the loop (loop.h) delivers its notices.
//
// A window is a name and a procedure, embedded in its owner. The loop exists from the making of the first
// window to the end of the last, so nobody has to start or stop it.
#pragma once

#include <vek/objects/list.h>

namespace vek {

enum class Notice : uint8_t {
    // About a watched descriptor.
    Readable,   ///< bytes or a datagram are waiting
    Acceptable, ///< a connection is waiting at a listener
    Writable,   ///< there is room to write, or a connect has ended, well or badly
    Closed,     ///< the peer is gone, and everything that it sent has been read

    // About the process. These go to the main window, with the descriptor -1.
    Wakeup,     ///< one for each loop_post()
    Timer,      ///< the loop's timer has expired
    Interrupt,  ///< SIGINT
    EndSession, ///< SIGTERM
};

using WindowProcedure = void (*)(Notice notice, int descriptor);

/// A zeroed record holds no window.
struct msgwnd : lnode {
    const char* name;
    WindowProcedure procedure; ///< null while there is no window
};

/// Makes a window. `name` must outlive it. 0, or -1 with errno set and nothing left behind, also when
/// another window has that name.
int msgwnd_init(msgwnd* self, const char* name, WindowProcedure procedure);

/// Ends the window, if there is one, and its watches. Its descriptors stay open.
void msgwnd_term(msgwnd* self);

} // namespace vek
