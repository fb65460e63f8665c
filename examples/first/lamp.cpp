// A server: a lamp that others may dim.
#include <vek/application/vekapp.h>
#include <vek/interfaces/wrappers/ianaout.h>

#include <cstdio>

using namespace vek;

struct Lamp : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return level; }

    void setValue(void*, cltpctxt* client, double value) override
    {
        level = value;
        ianaout_cbValue(output.ianaoutPort, &output, nullptr); // tell every client
        cltpctxt_respond(client, 0);
    }

    void start()
    {
        started = true;
        output.provide("hall");
        svrp_open(output.ianaoutPort, &output);
    }

    // A start that fails, as without a broker, calls no callback, and would leave the process idle.
    void stop_unless_started()
    {
        if (!started) {
            std::puts("lamp: cannot start");
            kernel_abort();
        }
    }

    bool started = false;
    double level = 0;
    IAnaoutAcptSrb output{this};
};

int main()
{
    Lamp lamp;
    const cbrec on_startup{&lamp, adapt<&Lamp::start>};
    const cbrec after_startup{&lamp, adapt<&Lamp::stop_unless_started>};
    if (vekapp_init("lamp", "", "") < 0) // no configuration file, no modules
        return 1;
    vekapp_setcallb(&on_startup, nullptr, nullptr);
    kernel_event_trigger(nullptr, &after_startup); // queued behind the start, so it runs right after it
    const int status = platform_mainloop();
    return lamp.started ? status : 1;
}
