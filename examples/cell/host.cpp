// Runs any application. What that is, only its modules and its configuration file say.
#include <vek/application/vekapp.h>

#include <cstdio>

namespace {

/// The kernel calls back when every system module has started, but not when one has failed to, as the link
/// to the broker does when there is no broker of that name. Then nothing would ever happen here.
struct Start {
    const char* name;
    bool succeeded = false;

    void succeed() { succeeded = true; }

    void stop_unless_succeeded() const
    {
        if (!succeeded) {
            std::printf("%s: cannot start\n", name);
            vek::kernel_abort();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: host NAME CONFIGURATION MODULE-DIRECTORY BROKER\n", stderr);
        return 2;
    }
    if (vek::vekapp_init(argv[1], argv[2], argv[3], nullptr, argv[4]) < 0)
        return 1;

    Start start{argv[1]};
    const vek::cbrec on_startup{&start, vek::adapt<&Start::succeed>};
    const vek::cbrec after_startup{&start, vek::adapt<&Start::stop_unless_succeeded>};
    vek::vekapp_setcallb(&on_startup, nullptr, nullptr);
    vek::kernel_event_trigger(nullptr, &after_startup); // queued behind the start, so it runs right after it
    const int status = vek::platform_mainloop();
    return start.succeeded ? status : 1;
}
