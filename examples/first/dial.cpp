// A client: waits for the lamp, dims it, and ends.
#include <vek/application/vekapp.h>
#include <vek/interfaces/wrappers/ianaout.h>

#include <cstdio>

using namespace vek;

struct Dial : IAnaoutCnctHnd {
    void start()
    {
        started = true;
        lamp.attach("hall");
    }

    // A start that fails, as without a broker, calls no callback, and would leave the process idle.
    void stop_unless_started()
    {
        if (!started) {
            std::puts("dial: cannot start");
            kernel_abort();
        }
    }

    void cbOpen(void*) override { ianaout_setValue(lamp.ianaoutPort, &lamp, 0.75); }
    void cbValue(void*, double level) override { std::printf("the lamp is at %g\n", level); }
    void cbRespond(void*, int16_t) override { kernel_shutdown(); }

    bool started = false;
    IAnaoutCnctSrb lamp{this};
};

int main()
{
    Dial dial;
    const cbrec on_startup{&dial, adapt<&Dial::start>};
    const cbrec after_startup{&dial, adapt<&Dial::stop_unless_started>};
    if (vekapp_init("dial", "", "") < 0)
        return 1;
    vekapp_setcallb(&on_startup, nullptr, nullptr);
    kernel_event_trigger(nullptr, &after_startup); // queued behind the start, so it runs right after it
    const int status = platform_mainloop();
    return dial.started ? status : 1;
}
