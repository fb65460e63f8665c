// A client: waits for the lamp, dims it, and ends.
#include <vek/application/vekapp.h>
#include <vek/interfaces/wrappers/ianaout.h>

#include <cstdio>

using namespace vek;

struct Dial : IAnaoutCnctHnd {
    void start() { lamp.attach("hall"); }
    void cbOpen(void*) override { ianaout_setValue(lamp.ianaoutPort, &lamp, 0.75); }
    void cbValue(void*, double level) override { std::printf("the lamp is at %g\n", level); }
    void cbRespond(void*, int16_t) override { kernel_shutdown(); }

    IAnaoutCnctSrb lamp{this};
};

int main()
{
    Dial dial;
    const cbrec on_startup{&dial, adapt<&Dial::start>};
    if (vekapp_init("dial", "", "") < 0)
        return 1;
    vekapp_setcallb(&on_startup, nullptr, nullptr);
    return platform_mainloop();
}
