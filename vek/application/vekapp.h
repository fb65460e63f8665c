// The way into the framework. A whole program is:
//
//     int main()
//     {
//         if (vek::vekapp_init("press") < 0)   // loads module/*.vekm, reads press.cfg
//             return 1;
//         return vek::platform_mainloop();
//     }
//
// The application starts at the first event of the loop, from the tables in startup_tables.h. A start that
// fails, as it does without a broker, calls no start-up callback and leaves the process up, idle. A program
// that is to end then queues an event right after vekapp_init(), which runs just after the start, and has it
// stop the kernel unless the start-up callback has run: docs/modules.md shows one.
#pragma once

#include <vek/kernel/kernel.h>
#include <vek/kernel/platform.h>

namespace vek {

/// Starts the kernel. 0, or -1 with nothing changed if the platform fails or a kernel is running. The texts
/// must last until the application has started, and a null one stands for its default:
/// - `app`: the name of the process and of its Config and Control ports; "application"
/// - `cfg`: the configuration file without ".cfg"; the same as `app`
/// - `moddir`: the directory of the modules; "module"
/// - `srbprefix`: what goes before the name of every server; nothing
/// - `srbsvr`: the name of the machine's broker; "srbsvr"
int vekapp_init(const char* app = nullptr, const char* cfg = nullptr, const char* moddir = nullptr,
                const char* srbprefix = nullptr, const char* srbsvr = nullptr);

/// After vekapp_init(): makes copies of these records the kernel's callbacks. Null brings a default back.
void vekapp_setcallb(const cbrec* startup, const cbrec* shutdown, const cbrec* exit);

/// Before vekapp_init(): takes the main loop from "vek-<name>.so". 0, or -1 after a message.
int vekapp_setuif(const char* name);

/// The same as a class. The operations are called with a null argument.
class vekApp {
public:
    /// Once every system module has started.
    virtual void OnStartup(void* argument) = 0;
    /// Before the system modules stop, if all of them had started.
    virtual void OnShutdown(void* argument) = 0;
    /// After the kernel has stopped. If it returns, so does the main loop.
    virtual void OnExit(void* argument) = 0;

    /// As vekapp_init(); -1 also while there is an instance.
    int init(const char* app = nullptr, const char* cfg = nullptr, const char* moddir = nullptr,
             const char* srbprefix = nullptr, const char* srbsvr = nullptr);

    /// Stops being the instance. The kernel and its callbacks are left alone.
    void term();

    static void cbStartup(vekApp* app, void* argument);
    static void cbShutdown(vekApp* app, void* argument);
    static void cbExit(vekApp* app, void* argument);

    /// The initialised application, or null.
    static vekApp* instance;

protected:
    ~vekApp() = default;
};

} // namespace vek
