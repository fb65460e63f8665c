#include <vek/kernel/evtque.h>
#include <vek/kernel/kernel.h>
#include <vek/kernel/platform.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vek {

namespace {

enum class State : uint16_t {
    Stopped,
    Initialised, ///< the start-up event has not finished
    Running,
    Stopping, ///< the modules are being taken down
};

/// One of the application's callbacks.
struct Hook {
    cbrec fallback;
    const cbrec* in_force; ///< null before the first kernel_init()

    int attach(const cbrec* callback)
    {
        if (in_force == &fallback)
            in_force = callback;
        return in_force == callback ? 0 : -1;
    }

    void detach() { in_force = &fallback; }

    void reset(const cbrec& by_default)
    {
        fallback = by_default;
        detach();
    }

    void call() const { cbrec_call(in_force); }
};

} // namespace

struct Kernel {
    std::atomic<State> state;
    uint32_t stops; ///< a change tells a caller that its callback has stopped the kernel

    Event ring[kernel_event_capacity];
    evtque queue;

    const sysmodule* begin;
    const sysmodule* end;
    const sysmodule* started_end;

    Hook on_startup;
    Hook on_shutdown;
    Hook on_exit;

    std::atomic<bool> shutdown_owed; ///< a stop that found the queue full, which goes before the next pass
};

uint64_t g_et_info = 0;

namespace {

constinit Kernel s_kernel{};

void kernel_cbstartup()
{
    std::puts("kernel: startup end");
}

void kernel_cbshutdown()
{
    std::puts("kernel: shutdown begin");
}

void kernel_cbexit()
{
    std::exit(0);
}

void kernel_startup_event(Kernel* self)
{
    self->started_end = system_init(self->begin, self->end);
    if (self->state != State::Initialised) // a module has stopped the kernel
        return;
    self->state = State::Running;
    if (self->started_end == self->end)
        self->on_startup.call();
}

void kernel_shutdown_event(Kernel* self)
{
    kernel_abort();
    self->on_exit.call();
}

/// One pass. An event posts a wake-up only when it finds the queue empty, so the pass posts the one for those
/// that were queued behind its own.
void kernel_evtque_event(Kernel* self)
{
    if (self->shutdown_owed.exchange(false))
        return kernel_shutdown_event(self);
    const uint32_t stops = self->stops;
    for (uint32_t left = evtque_count(&self->queue); left > 0 && self->stops == stops; --left) {
        const Event event = evtque_get(&self->queue);
        if (left == 1 && evtque_count(&self->queue) > 0)
            platform_event_trigger();
        if (event.callback.context)
            cbrec_call(&event.callback, event.key);
    }
}

constinit const cbrec event_handler{&s_kernel, adapt<kernel_evtque_event>};
constinit const cbrec startup_event{&s_kernel, adapt<kernel_startup_event>};
constinit const cbrec shutdown_event{&s_kernel, adapt<kernel_shutdown_event>};

} // namespace

Kernel* kernel_init(const char* name, const sysmodule* begin, const sysmodule* end)
{
    Kernel* self = &s_kernel;
    if (self->state != State::Stopped || platform_init(name) < 0)
        return nullptr;

    evtque_init(&self->queue, self->ring, kernel_event_capacity);
    self->begin = begin;
    self->end = end;
    self->started_end = nullptr;
    self->on_startup.reset({self, adapt<kernel_cbstartup>});
    self->on_shutdown.reset({self, adapt<kernel_cbshutdown>});
    self->on_exit.reset({self, adapt<kernel_cbexit>});
    self->shutdown_owed = false;

    platform_event_attach(&event_handler);
    timers_start();
    platform_signal_attach(adapt<kernel_shutdown>);
    platform_term_attach(kernel_abort);

    self->state = State::Initialised;
    kernel_event_trigger(self, &startup_event);
    return self;
}

// A full queue drops events without a word, but a stop that was asked for must not be lost with them. A full
// queue is about to be passed over, and the pass then begins with the stop. Any thread may ask.
void kernel_shutdown()
{
    Kernel* self = &s_kernel;
    if (self->state == State::Running && !kernel_event_trigger(self, &shutdown_event)) {
        self->shutdown_owed = true;
        platform_event_trigger();
    }
}

void kernel_abort()
{
    Kernel* self = &s_kernel;
    if (self->state == State::Stopping)
        return;
    if (self->state == State::Running) {
        self->state = State::Stopping;
        if (self->started_end == self->end)
            self->on_shutdown.call();
        system_term(self->begin, self->started_end);
    }
    kernel_term();
}

void kernel_term()
{
    Kernel* self = &s_kernel;
    if (self->state.exchange(State::Stopped) == State::Stopped)
        return;
    ++self->stops;
    platform_event_detach();
    timers_stop();
    platform_signal_detach();
    platform_term_detach();
    evtque_term(&self->queue);
    platform_term();
}

bool kernel_event_trigger(void* key, const cbrec* event)
{
    if (!event->context || s_kernel.state == State::Stopped)
        return false;
    const PutResult put = evtque_put(&s_kernel.queue, key, event, true);
    if (put.was_empty)
        platform_event_trigger();
    return put.stored;
}

bool kernel_event_pending()
{
    return evtque_count(&s_kernel.queue) > 0;
}

void kernel_event_kill(void* key, const cbrec* event)
{
    evtque_remove(&s_kernel.queue, key, event);
}

bool kernel_event_post(void* key, const cbrec* event, tmr* stand_in)
{
    if (kernel_event_trigger(key, event))
        return true;
    kernel_timer_arm(stand_in);
    return stand_in->state == TimerState::Armed;
}

void kernel_event_withdraw(void* key, const cbrec* event, tmr* stand_in)
{
    kernel_event_kill(key, event);
    kernel_timer_disarm(stand_in);
}

int kernel_cbstartup_attach(const cbrec* callback)
{
    return s_kernel.on_startup.attach(callback);
}

void kernel_cbstartup_detach()
{
    s_kernel.on_startup.detach();
}

int kernel_cbshutdown_attach(const cbrec* callback)
{
    return s_kernel.on_shutdown.attach(callback);
}

void kernel_cbshutdown_detach()
{
    s_kernel.on_shutdown.detach();
}

int kernel_cbexit_attach(const cbrec* callback)
{
    return s_kernel.on_exit.attach(callback);
}

void kernel_cbexit_detach()
{
    s_kernel.on_exit.detach();
}

} // namespace vek
