// A server: a lamp that others may dim.
#include <vek/application/vekapp.h>
#include <vek/interfaces/wrappers/ianaout.h>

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
        output.provide("hall");
        svrp_open(output.ianaoutPort, &output);
    }

    double level = 0;
    IAnaoutAcptSrb output{this};
};

int main()
{
    Lamp lamp;
    const cbrec on_startup{&lamp, adapt<&Lamp::start>};
    if (vekapp_init("lamp", "", "") < 0) // no configuration file, no modules
        return 1;
    vekapp_setcallb(&on_startup, nullptr, nullptr);
    return platform_mainloop();
}
