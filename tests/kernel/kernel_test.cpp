#include <vek/kernel/platform.h>
#include <vek/objects/memtrace.h>

#include <support/heap.h>
#include <support/output.h>
#include <support/process.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace vek::test {
namespace {

/// A module that tells of its life. Its argument is its name; without one it cannot be constructed.
struct talker : objct {
    const char* name;
};
VEK_DECLARE_CLASS(talker, objct_ops);

talker* talker_construct(talker* self, const char* name)
{
    self->name = name;
    return name ? self : nullptr;
}

template <char sign>
void talker_say(talker* self)
{
    std::printf("%c%s\n", sign, self->name);
}

VEK_CLASS(talker, objct, .construct = adapt<talker_construct>, .destruct = adapt<talker_say<'~'>>);
constinit const objct_ops vspec_talker =
    objct_table(class_talker, adapt<talker_say<'+'>>, adapt<talker_say<'-'>>);

struct quitter : objct {};
VEK_DECLARE_CLASS(quitter, objct_ops);
VEK_CLASS(quitter, objct);
constinit const objct_ops vspec_quitter = objct_table(class_quitter, adapt<kernel_abort>);

talker storage[4];
const sysmodule modules[] = {{"a", &class_talker, &storage[0], "a"},
                             {"b", &class_talker, &storage[1], "b"},
                             {"broken", &class_talker, &storage[2], nullptr},
                             {"d", &class_talker, &storage[3], "d"}};
const sysmodule* const sound_end = modules + 2;

const std::string started = "+a\n+b\nkernel: startup end\n";
const std::string stopped = "kernel: shutdown begin\n-b\n~b\n-a\n~a\n";

const cbrec say_exit{nullptr, [](void*, void*) { std::puts("exit"); }};

/// Arguments: the process's name, and perhaps a user-interface module.
const ChildMain application("application", [](const Arguments& arguments) {
    if (arguments.size() > 1)
        platform_setuif(arguments[1].c_str());
    if (!kernel_init(arguments[0].c_str(), modules, sound_end))
        return 1;
    platform_mainloop();
    std::puts("returned");
    return 2;
});

std::string status_field(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word && word != name + ':') {
    }
    status >> word;
    return status ? word : "missing";
}

TEST(Kernel, SignalsStopTheModulesInReverse)
{
    const struct {
        int signal;
        std::string afterwards;
        int status;
    } cases[] = {{SIGINT, "", 0}, {SIGTERM, "returned\n", 2}};

    for (const auto& [signal, afterwards, status] : cases) {
        Process child(application, {unique_name()});
        ASSERT_TRUE(child.wait_for_line("startup end")) << child.output();
        child.signal(signal);
        EXPECT_EQ(child.wait(), status);
        EXPECT_EQ(child.output(), started + stopped + afterwards);
    }
}

TEST(Kernel, AnInterruptThatComesBeforeTheLoopIsNotLost)
{
    ASSERT_TRUE(kernel_init(unique_name().c_str(), modules, sound_end));
    kernel_cbexit_attach(&say_exit);
    std::raise(SIGINT);
    EXPECT_EQ(printed_by(platform_mainloop), started + stopped + "exit\n");
}

TEST(Kernel, ANameIsRefusedForAsLongAsItsProcessLives)
{
    const std::string name = unique_name();
    Process first(application, {name});
    ASSERT_TRUE(first.wait_for_line("startup end")) << first.output();

    Process second(application, {name});
    EXPECT_EQ(second.wait(), 1);
    EXPECT_TRUE(second.wait_for_line("platform_init(): ipcman_init() failed")) << second.output();
    EXPECT_FALSE(kernel_init(name.c_str(), nullptr, nullptr));

    first.kill();
    EXPECT_TRUE(TestKernel({}, name).started());
}

TEST(Kernel, AnIdleProcessSleepsAndIsSmall)
{
    Process child(application, {unique_name()});
    ASSERT_TRUE(child.wait_for_line("startup end")) << child.output();
    const auto sleeps = [&] { return std::stoi(status_field(child.pid(), "voluntary_ctxt_switches")); };
    ASSERT_TRUE(wait_until([&] { return status_field(child.pid(), "State") == "S"; }));

    const int before = sleeps();
    run_for(std::chrono::milliseconds(1200));
    EXPECT_LE(sleeps(), before + 1); // the state changes just before the sleep is counted
    EXPECT_EQ(status_field(child.pid(), "State"), "S");
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(std::stoi(status_field(child.pid(), "VmRSS")), 10'000);
#endif
}

TEST(Kernel, RunsOnAfterAFailedModuleAndStopsOnlyThoseBeforeIt)
{
    ASSERT_TRUE(kernel_init(unique_name().c_str(), modules, std::end(modules)));
    kernel_cbexit_attach(&say_exit);
    kernel_shutdown(); // too early to count
    EXPECT_EQ(printed_by(run_pending), "+a\n+b\nsysmodule_init(): cannot construct 'broken'\n");

    kernel_shutdown();
    kernel_shutdown();
    EXPECT_EQ(printed_by(platform_mainloop), "-b\n~b\n-a\n~a\nexit\n");
}

/// Fills the queue with a crowd that keeps it full for a while, and then asks for the stop. A stop that has
/// not come a second later has been lost.
struct Crowd {
    static void fill()
    {
        tmr_init(&given_up, nullptr, [](void*, tmr*) {
            std::puts("the stop was lost");
            kernel_abort();
        });
        given_up.period = 1000;
        kernel_timer_arm(&given_up);
        crowd_the_queue([] { return --runs_left <= 0; });
        full = !kernel_event_trigger(nullptr, &nothing);
        ask();
    }

    static inline bool full;
    static inline int runs_left;
    static inline void (*ask)();
    static inline tmr given_up;
    static constexpr cbrec nothing{&full, [](void*, void*) {}};
};

TEST(Kernel, AStopAskedForWhileTheQueueIsFullIsNotLost)
{
    const struct {
        const char* how;
        void (*ask)();
    } cases[] = {{"kernel_shutdown", kernel_shutdown},
                 {"SIGINT", [] { std::raise(SIGINT); }},
                 {"another thread", [] { std::thread(kernel_shutdown).join(); }}};

    const std::string overflow = "!!!!!! EVENT_QUEUE OVERFLOW !!!!!!";
    const cbrec fill{nullptr, [](void*, void*) { Crowd::fill(); }};
    for (const auto& [how, ask] : cases) {
        SCOPED_TRACE(how);
        Crowd::runs_left = 100 * kernel_event_capacity;
        Crowd::ask = ask;
        ASSERT_TRUE(kernel_init(unique_name().c_str(), modules, sound_end));
        kernel_cbstartup_attach(&fill);
        kernel_cbexit_attach(&say_exit);
        std::istringstream printed(printed_by(platform_mainloop));

        std::string output;
        for (std::string line; std::getline(printed, line);)
            if (line != overflow)
                output += line + '\n';
        EXPECT_TRUE(Crowd::full);
        EXPECT_EQ(output, "+a\n+b\n" + stopped + "evtque_term(): maxsize: 250\nexit\n");
    }
}

TEST(Kernel, KeepsTheFirstCallbackAndSurvivesAnAbortFromIt)
{
    const cbrec abort_again{nullptr, adapt<kernel_abort>};
    ASSERT_TRUE(kernel_init(unique_name().c_str(), modules, sound_end));
    EXPECT_FALSE(kernel_init(unique_name().c_str(), modules, sound_end));
    EXPECT_EQ(kernel_cbshutdown_attach(&abort_again), 0);
    EXPECT_EQ(kernel_cbshutdown_attach(&say_exit), -1);
    EXPECT_EQ(kernel_cbshutdown_attach(&abort_again), 0);
    EXPECT_EQ(kernel_cbstartup_attach(&say_exit), 0);
    kernel_cbstartup_detach();
    EXPECT_EQ(platform_event_attach(&say_exit), -1);

    EXPECT_EQ(printed_by(run_pending), started);
    EXPECT_EQ(printed_by(kernel_abort), "-b\n~b\n-a\n~a\n");
}

TEST(Kernel, StaysStoppedWhenAStartingModuleAborts)
{
    quitter module;
    const sysmodule table[] = {{"quitter", &class_quitter, &module, nullptr}};
    ASSERT_TRUE(kernel_init(unique_name().c_str(), table, std::end(table)));
    EXPECT_EQ(printed_by(platform_mainloop), "");
    EXPECT_TRUE(TestKernel().started());
    destruct(&module);
}

const ChildMain traced("traced", [](const Arguments&) {
    static memtrace trace;
    memtrace_init(&trace, "pool");
    trace.AllocCnt = 3;
    trace.AllocSize = 4096;
    system_term(modules, system_init(modules, modules + 1));
    return 0;
});

TEST(SystemModules, ListTheAllocationTracesAroundEachStep)
{
    const std::string table = "Name              AllocCnt   AllocSize\n"
                              "--------------------------------------\n"
                              "pool                     3        4096\n";
    Process child(traced);
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(child.output(), table + "+a\n" + table + table + "-a\n~a\n" + table);
}

TEST(Platform, TakesAnotherUserInterfaceWholeOrNotAtAll)
{
    const std::string incomplete = built("tests/kernel/fixtures/vek-incomplete.so");
    const struct {
        std::string file;
        std::string output;
    } cases[] = {
        {built("tests/kernel/fixtures/vek-talking.so"),
         "module init\nmodule loop\n" + started + stopped + "module term\n"},
        {incomplete,
         "platform_setuif(): " + incomplete + " has no symbol 'apprcv_term'\n" + started + stopped},
        {"vek-absent.so", "platform_setuif(): unable to open 'vek-absent.so'\n" + started + stopped},
    };
    for (const auto& [file, output] : cases) {
        Process child(application, {unique_name(), file}, "/");
        ASSERT_TRUE(child.wait_for_line("startup end")) << child.output();
        child.signal(SIGINT);
        EXPECT_EQ(child.wait(), 0);
        EXPECT_TRUE(child.output().ends_with(output)) << child.output();
    }
}

TEST(Platform, FindsLibrariesInAddedDirectories)
{
    const std::string complaint = printed_by([] { EXPECT_FALSE(shlib_open("vek-talking.so")); });
    EXPECT_TRUE(complaint.starts_with("shlib_open(): error 2 occured while loading vek-talking.so\n"
                                      "vek-talking.so: cannot open"))
        << complaint;

    ASSERT_EQ(shlib_adddir(built("tests/kernel/fixtures").c_str()), 0);
    void* library = shlib_open("vek-talking.so");
    EXPECT_TRUE(shlib_getsymb(library, "apprcv_init"));
    EXPECT_FALSE(shlib_getsymb(library, "absent"));
    EXPECT_TRUE(shlib_close(library));
}

TEST(Platform, ADirectoryThatCannotBeAddedIsNamedByItsAbsolutePath)
{
    const std::string relative = "no-such-directory/modules";
    const std::string absolute = (std::filesystem::current_path() / relative).string();
    bool refused = false;
    for (size_t allowed = 0;; ++allowed) {
        int result = -1;
        const std::string output = printed_by(
            [&] { result = with_scarce_heap(allowed, [&] { return shlib_adddir(relative.c_str()); }); });
        if (result == 0) {
            EXPECT_EQ(output, "");
            break;
        }
        if (output == "shlib_addir(): unable to add '" + absolute + "' to 'PATH'\n")
            refused = true;
        else
            ASSERT_EQ(output, "shlib_addir(): unable to create absolute path of '" + relative + "'\n")
                << allowed;
    }
    EXPECT_TRUE(refused) << "the list of directories could always grow";
}

TEST(Platform, MakesDistinctIdentifiersInTheStandardForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Str text;
        ASSERT_EQ(platform_uuid(&text), 0);
        EXPECT_TRUE(testing::internal::RE::FullMatch(
            str_text(&text), "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
        EXPECT_TRUE(seen.insert(str_text(&text)).second);
    }
}

} // namespace
} // namespace vek::test
