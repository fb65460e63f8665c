/*
 * Joins the kernel to the operating system through one message window, whose notices
 * platform_process() passes to the handler in the matching slot. The user-interface module is a
 * shared library loaded at run time and called through the entry points in `uif`. platform_init()
 * loads the default module if none has been chosen, then starts the module, the window and the
 * inter-process manager; platform_term() stops them in reverse. Handlers have to be attached after
 * platform_init(), which empties the slots at its end.
 */
#include <vek/kernel/ipcman.h>
#include <vek/kernel/platform.h>
#include <vek/os/clock.h>
#include <vek/os/loop.h>
#include <vek/os/uuid.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace vek {

namespace {

constexpr uint32_t timer_resolution_ms = 1;
constexpr char default_uif[] = "vek-text.so";

struct Handlers {
    const cbrec* event;
    const cbrec* timer;
    void (*signal)(int);
    void (*term)();
};

struct UserInterface {
    int (*init)();
    void (*term)();
    int (*mainloop)();
};

msgwnd window;
Handlers handlers;
UserInterface uif;
std::recursive_mutex irq_lock;

// A taken slot refuses even the handler that it already holds, so a change of handler needs a
// detach first.
template <class Handler>
int attach(Handler& slot, Handler handler)
{
    if (slot)
        return -1;
    slot = handler;
    return 0;
}

void platform_process(Notice notice, int)
{
    if (notice == Notice::Wakeup && handlers.event)
        cbrec_call(handlers.event);
    else if (notice == Notice::Timer && handlers.timer)
        cbrec_call(handlers.timer);
    else if (notice == Notice::Interrupt && handlers.signal)
        handlers.signal(SIGINT);
    else if (notice == Notice::EndSession && handlers.term)
        handlers.term();
}

template <class Function>
bool find_entry(void* library, const char* file, const char* symbol, Function*& entry)
{
    entry = reinterpret_cast<Function*>(shlib_getsymb(library, symbol));
    if (!entry)
        std::printf("platform_setuif(): %s has no symbol '%s'\n", file, symbol);
    return entry;
}

/// The default module links this library, so it can only be loaded later, when it is first needed.
bool have_uif()
{
    // A module whose entry points are in place is kept, so the default does not replace one chosen
    // earlier.
    return uif.init || platform_setuif(default_uif) == 0;
}

int default_mainloop()
{
    return have_uif() ? uif.mainloop() : -1;
}

} // namespace

// The first value loads the default module on demand. platform_setuif() then points this at the
// module's own loop, so later calls go there directly.
int (*platform_mainloop)() = default_mainloop;

int platform_init(const char* name)
{
    if (!name) {
        std::puts("platform_init(): invalid name");
        return -1;
    }
    if (!have_uif() || uif.init() < 0) {
        std::puts("platform_gui_init() failed");
        return -1;
    }
    if (msgwnd_init(&window, "WEvtTmr", platform_process) < 0) {
        std::perror("platform_init(): msgwnd_init() failed");
        uif.term();
        return -1;
    }
    // Signals are caught before the name appears, so whoever has seen the name may send one.
    loop_set_main_window(&window);
    if (ipcman_init(name) < 0) {
        // perror() reads errno, so it runs before the clean-up calls, which could overwrite it.
        std::perror("platform_init(): ipcman_init() failed");
        msgwnd_term(&window);
        uif.term();
        return -1;
    }
    handlers = {};
    clock_set(0);
    return 0;
}

void platform_term()
{
    if (!window.procedure)
        return;
    ipcman_term();
    msgwnd_term(&window);
    uif.term();
}

int platform_setuif(const char* file)
{
    if (!file || !*file)
        return 0;
    void* library = shlib_open(file);
    if (!library) {
        std::printf("platform_setuif(): unable to open '%s'\n", file);
        return -1;
    }
    // The entries are gathered here first, so a library that lacks one leaves the module in use
    // untouched.
    UserInterface chosen;
    if (!find_entry(library, file, "apprcv_init", chosen.init) ||
        !find_entry(library, file, "apprcv_term", chosen.term) ||
        !find_entry(library, file, "apprcv_mainloop", chosen.mainloop))
        return -1;
    uif = chosen;
    platform_mainloop = chosen.mainloop;
    return 0;
}

int platform_event_attach(const cbrec* handler)
{
    return attach(handlers.event, handler);
}

void platform_event_detach()
{
    handlers.event = nullptr;
}

int platform_timer_attach(const cbrec* handler)
{
    return attach(handlers.timer, handler);
}

void platform_timer_detach()
{
    handlers.timer = nullptr;
}

int platform_signal_attach(void (*handler)(int))
{
    return attach(handlers.signal, handler);
}

void platform_signal_detach()
{
    handlers.signal = nullptr;
}

int platform_term_attach(void (*handler)())
{
    return attach(handlers.term, handler);
}

void platform_term_detach()
{
    handlers.term = nullptr;
}

void platform_event_trigger()
{
    loop_post();
}

void platform_timer_arm(uint32_t milliseconds)
{
    // A wait of 0, which an overdue kernel timer asks for, becomes 1 ms.
    loop_arm_timer(std::max(milliseconds, timer_resolution_ms));
}

void platform_timer_disarm()
{
    loop_disarm_timer();
}

uint32_t platform_getclock()
{
    return clock_read();
}

void platform_irq_disable()
{
    // The mutex is recursive and belongs to the thread that locks it: the same thread has to call
    // platform_irq_enable() once for each call here.
    irq_lock.lock();
}

void platform_irq_enable()
{
    irq_lock.unlock();
}

int platform_getendian()
{
    return std::endian::native == std::endian::little ? 0 : 1;
}

int platform_uuid(str* text)
{
    return uuid_create(text);
}

int platform_setunbuffered()
{
    // The C library allows setvbuf() only before other operations on the stream, so this belongs
    // ahead of the first output.
    if (std::setvbuf(stdout, nullptr, _IONBF, 0) != 0) {
        std::perror("platform_setunbuffered(): setvbuf() failed");
        return -1;
    }
    return 0;
}

} // namespace vek
