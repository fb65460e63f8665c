#include <vek/application/startup_tables.h>
#include <vek/application/vekapp.h>

#include <cstdio>

namespace vek {

namespace {

constexpr size_t longest_file_name = 255;

cbrec startup_evt, shutdown_evt, exit_evt;

void override_with(const char*& setting, const char* given)
{
    if (given)
        setting = given;
}

void set_callback(cbrec& kept, const cbrec* given, int (*attach)(const cbrec*), void (*detach)())
{
    if (!given)
        return detach();
    kept = *given;
    attach(&kept);
}

} // namespace

int vekapp_init(const char* app, const char* cfg, const char* moddir, const char* srbprefix,
                const char* srbsvr)
{
    const char* name = app ? app : ApplmanConfig{}.name;
    if (!kernel_init(name, std::begin(sysmodule_tbl), std::end(sysmodule_tbl)))
        return -1;

    // These are read only from the loop, so they can wait until it is certain that no other kernel uses them.
    startup_evt = shutdown_evt = exit_evt = {};
    ini_applman = {.configuration = cfg ? cfg : name, .name = name};
    ini_appmodreg = {};
    ini_srbclt = {};
    override_with(ini_appmodreg.directory, moddir);
    override_with(ini_srbclt.prefix, srbprefix);
    override_with(ini_srbclt.broker, srbsvr);
    return 0;
}

void vekapp_setcallb(const cbrec* startup, const cbrec* shutdown, const cbrec* exit)
{
    set_callback(startup_evt, startup, kernel_cbstartup_attach, kernel_cbstartup_detach);
    set_callback(shutdown_evt, shutdown, kernel_cbshutdown_attach, kernel_cbshutdown_detach);
    set_callback(exit_evt, exit, kernel_cbexit_attach, kernel_cbexit_detach);
}

int vekapp_setuif(const char* name)
{
    char file[longest_file_name + 1];
    const int length = std::snprintf(file, sizeof file, "vek-%s%s", name, shlib_getext());
    if (length < 0 || static_cast<size_t>(length) > longest_file_name) {
        std::printf("vekapp_setuif(): '%s' is too long\n", name);
        return -1;
    }
    return platform_setuif(file);
}

vekApp* vekApp::instance = nullptr;

int vekApp::init(const char* app, const char* cfg, const char* moddir, const char* srbprefix,
                 const char* srbsvr)
{
    if (instance || vekapp_init(app, cfg, moddir, srbprefix, srbsvr) < 0)
        return -1;
    const cbrec startup{this, adapt<cbStartup>}, shutdown{this, adapt<cbShutdown>}, exit{this, adapt<cbExit>};
    vekapp_setcallb(&startup, &shutdown, &exit);
    instance = this;
    return 0;
}

void vekApp::term()
{
    if (instance == this)
        instance = nullptr;
}

void vekApp::cbStartup(vekApp* app, void* argument)
{
    app->OnStartup(argument);
}

void vekApp::cbShutdown(vekApp* app, void* argument)
{
    app->OnShutdown(argument);
}

void vekApp::cbExit(vekApp* app, void* argument)
{
    app->OnExit(argument);
}

} // namespace vek
