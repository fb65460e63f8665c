// An application's start, from reading its file until its last object is ready, with a real broker. Half of
// the objects serve a port, and each of the others needs two connections to one of those.

#include <vek/application/applreg.h>
#include <vek/application/vekapp.h>

#include "bench.h"
#include <support/broker.h>

#include <filesystem>
#include <fstream>

namespace vek::bench {
namespace {

void write_configuration(const std::string& path, int pairs)
{
    std::ofstream file(path);
    file << "[tank]\nName Outlet Level Low High\n";
    for (int i = 0; i < pairs; ++i)
        file << "tank" << i << " outlet" << i << " 12.5 5 95\n";
    file << "[panel]\nName Title Needed Bank\n";
    for (int i = 0; i < pairs; ++i)
        file << "panel" << i << " hall outlet" << i << " key:outlet" << i << '\n';
}

/// Turns the loop until the application has started and the panel of that name is ready.
bool await_panel(const Str& name)
{
    bool started = false;
    const cbrec on_startup{&started, [](void* flag, void*) { *static_cast<bool*>(flag) = true; }};
    const cbrec on_shutdown{nullptr, [](void*, void*) {}};
    vekapp_setcallb(&on_startup, &on_shutdown, nullptr);

    const Str panel = "panel";
    const applobjct* last =
        test::run_until([&] { return started; }) ? applreg_objct_find(&panel, &name) : nullptr;
    return last && test::run_until([&] { return applobjct_rsc_check(last); });
}

Measure start_up(int objects)
{
    return [pairs = objects / 2](benchmark::State& state) {
        const test::Broker broker;
        const std::string modules = test::built("tests/application/module");
        const std::string base = std::filesystem::temp_directory_path() / test::unique_name("vek-bench");
        write_configuration(base + ".cfg", pairs);

        for (auto _ : state) {
            // Without a name there is no Config port, which would print its traces.
            if (vekapp_init("", base.c_str(), modules.c_str(), nullptr, broker.name().c_str()) < 0 ||
                !await_panel("panel" + std::to_string(pairs - 1)))
                state.SkipWithError("the application did not become ready");
            state.PauseTiming();
            kernel_abort();
            state.ResumeTiming();
        }
        std::filesystem::remove(base + ".cfg");
    };
}

const Row startup("startup", 15, start_up(10'000), start_up(1'000));

} // namespace
} // namespace vek::bench
