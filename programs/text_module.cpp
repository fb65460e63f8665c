// vek-text.so, the default user-interface module: it shows nothing, and only runs the message loop.
//
// Another module (see platform_setuif) exports the same three functions, and calls loop_turn() from whatever
// loop its own toolkit has.

#include <vek/os/loop.h>

namespace {
bool running = false;
}

/// Called first by platform_init(), which a negative result would stop.
extern "C" int apprcv_init()
{
    running = true;
    return 0;
}

/// Called last by platform_term().
extern "C" void apprcv_term()
{
    running = false;
}

/// Returns once apprcv_term() has run.
extern "C" int apprcv_mainloop()
{
    vek::loop_run(running);
    return 0;
}
