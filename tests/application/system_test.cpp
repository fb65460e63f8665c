// Applications in processes of their own, with a real broker between them.

#include "application.h"
#include <support/client_kernel.h>

namespace vek::test {

namespace {

// Runs the application program in child processes against a real broker and checks it from
// outside, by the lines it prints and through an Operator that sends control and configuration
// requests. Tables such as these go into an Installation, whose arguments then start a Process.
// Tests wait for a line of output before they take the step that depends on it, because the
// processes run side by side. The cases include killed servers and transaction owners, many
// objects at once and faulty module directories.
constexpr char tanks[] = R"(
[tank]
Name   Outlet  Level  High
main   water   20     NONE   ; keeps its default
spare  NONE    5      50
)";

constexpr char gauges[] = R"(
[gauge]
Name  Source
dial  water
)";

constexpr char started[] = "kernel: startup end";

/// {broker, application}: stages a value, says so, and waits to be killed.
const ChildMain careless_operator("careless_operator", [](const Arguments& given) {
    ClientKernel kernel(given[0]);
    Operator client(given[1]);
    // The line appears only if both requests succeeded, so a parent that sees it knows that 99 is
    // staged in an open transaction.
    if (client.config(iconfig_begin) == 0 && client.update("tank:main", "Level", "99") == 0)
        std::puts("staged");
    read_input_line();
    return 0;
});

std::string attribute_of(Operator& client, const Strpair& object, const std::string& name,
                         std::initializer_list<const char*> fields = {"Value"})
{
    // The query takes pairs, so the name is given a second half, the same x for every attribute.
    // Row 0 of the answer holds the attribute's own table under Value.
    EXPECT_EQ(client.control(iapplctrl_query_attr, object, pairs(name + ":x")), 0);
    return columns(nested(client.table(), 0, "Value"), fields);
}

/// A gauge and its tank in one process.
class WorkingApplication : public testing::Test {
protected:
    // The tank starts at 20 and each reading is one higher, so 21 is the first. Later, 22 shows
    // that the tank has kept its level.
    void SetUp() override { ASSERT_TRUE(application.wait_for_line("dial reads 21")) << application.output(); }

    // Each member needs the one before it, and destruction in reverse ends the application before
    // its broker.
    Broker broker;
    const Installation setup{broker, std::string(tanks) + gauges};
    Process application{program, setup.arguments()};
};

} // namespace

TEST(Applications, BecomeReadyInEitherOrderAndAgainAfterTheServerWasKilled)
{
    for (const bool server_first : {true, false}) {
        Broker broker;
        const Installation server_setup(broker, tanks), client_setup(broker, gauges);
        std::optional<Process> server;
        if (server_first) {
            ASSERT_TRUE(server.emplace(program, server_setup.arguments()).wait_for_line(started));
        }
        Process client(program, client_setup.arguments());
        ASSERT_TRUE(client.wait_for_line(started)) << client.output();
        if (!server_first)
            server.emplace(program, server_setup.arguments());
        ASSERT_TRUE(client.wait_for_line("dial reads 21")) << client.output() << server->output();

        server->kill();
        // The client must have noticed the loss before a new server is started, or a quick
        // replacement could hide it. The new process begins at 20 again, hence 21 and not 22
        // below.
        ASSERT_TRUE(client.wait_for_line("dial is not ready")) << client.output();
        server.emplace(program, server_setup.arguments());
        ASSERT_TRUE(client.wait_for_line("dial is ready")) << client.output();
        ASSERT_TRUE(client.wait_for_line("dial reads 21")) << client.output();
    }
}

TEST_F(WorkingApplication, IsInspectedControlledAndShutDownFromAnotherProcess)
{
    {
        // The inner block ends the operator and its kernel before the broker is stopped.
        ClientKernel kernel(broker.name());
        Operator client(setup.name);

        Mstr all;
        const Str wildcard = "*";
        mstr_add_elm(&all, &wildcard);
        // Classes are listed whether or not they have objects: panel appears although the
        // configuration names none.
        ASSERT_EQ(client.control(iapplctrl_query_class, all), 0);
        EXPECT_EQ(columns(client.table(), {"Class", "AttrDef"}),
                  "tank Outlet:attrSvrp,Level:attrDouble,Low:attrInt32,High:attrInt32|gauge Source:attrScltp|"
                  "panel Title:attrString,Needed:attrScltp,Wanted:attrScltp,Bank:attrMcltp,Spares:attrMcltp");

        EXPECT_EQ(attribute_of(client, {"tank", "main"}, "High"), "90");
        EXPECT_EQ(attribute_of(client, {"tank", "main"}, "Outlet", {"Value", "Type", "State"}),
                  "water ianaout Open");
        EXPECT_EQ(attribute_of(client, {"tank", "spare"}, "Outlet", {"State"}), "Unused");
        EXPECT_EQ(client.control(iapplctrl_query_attr, Strpair("tank", "main"), pairs("Colour:x")), -1);

        // Here the wildcard stands for the class, in the restart below for the object. Stopping
        // main leaves spare ready, while dial stays active but waits, its port connected to a
        // server that is closed.
        EXPECT_EQ(client.control(iapplctrl_stop, pairs("*:main")), 0);
        ASSERT_EQ(client.control(iapplctrl_query_objct, pairs("*:*")), 0);
        EXPECT_EQ(columns(client.table(), {"Class", "Objct", "State", "Active", "Running", "Verbose"}),
                  "tank main stWaiting 0 1 0|tank spare stReady 1 1 0|gauge dial stWaiting 1 1 0");
        EXPECT_EQ(attribute_of(client, {"gauge", "dial"}, "Source", {"Value", "State"}), "water Connected");

        EXPECT_EQ(client.control(iapplctrl_restart, pairs("tank:*")), 0);
        EXPECT_TRUE(application.wait_for_line("dial reads 22")) << application.output();

        EXPECT_EQ(client.control(iapplctrl_shutdown), 0);
        EXPECT_EQ(application.wait(), 0) << application.output();
    }
    EXPECT_EQ(broker.stop(), "");
}

TEST_F(WorkingApplication, ResumesTrafficAfterOneTransactionHasRenamedBothEnds)
{
    ClientKernel kernel(broker.name());
    Operator client(setup.name);

    // Both ends change their name in one commit, so no transaction leaves one of them behind. The
    // states announced are 1 after begin, 2 after prepare and 0 after commit.
    EXPECT_EQ(client.config(iconfig_begin), 0);
    EXPECT_EQ(client.update("tank:main", "Outlet", "oil"), 0);
    EXPECT_EQ(client.update("gauge:dial", "Source", "oil"), 0);
    EXPECT_EQ(client.config(iconfig_prepare), 0);
    EXPECT_EQ(client.config(iconfig_commit), 0);

    EXPECT_TRUE(application.wait_for_line("dial is not ready"));
    EXPECT_TRUE(application.wait_for_line("dial reads 22")) << application.output();
    EXPECT_EQ(client.announced(), "120");
    EXPECT_EQ(attribute_of(client, {"gauge", "dial"}, "Source"), "oil");
    EXPECT_NE(application.output().find("SRBTRACE"), std::string::npos);
}

TEST(Applications, KeepTheirOldValuesWhenTheOwnerOfATransactionIsKilled)
{
    Broker broker;
    const Installation setup(broker, tanks);
    Process application(program, setup.arguments());
    Process owner(careless_operator, {broker.name(), setup.name});
    ASSERT_TRUE(owner.wait_for_line("staged")) << owner.output() << application.output();
    ClientKernel kernel(broker.name());
    Operator client(setup.name);
    EXPECT_EQ(client.state(), 1);

    owner.kill();
    // The state falls from 1 to 0 with no request from this client: the application ends the
    // transaction itself once its owner is gone.
    ASSERT_TRUE(run_until([&] { return client.state() == 0; }));

    // A value that was still staged would be installed by this.
    for (auto request : {iconfig_begin, iconfig_prepare, iconfig_commit})
        EXPECT_EQ(client.config(request), 0);
    // This is 20 with seventeen significant digits and a three-digit exponent. A 99 would mean
    // that the dead owner's value had survived.
    EXPECT_EQ(attribute_of(client, {"tank", "main"}, "Level"), "2.0000000000000000e+001");

    // Nor does a transaction that is open at the end leak what it has staged.
    EXPECT_EQ(client.update("tank:main", "Outlet", "never committed"), 0);
    // Unlike a kill, SIGINT lets the program shut down in order and return 0.
    application.signal(SIGINT);
    EXPECT_EQ(application.wait(), 0) << application.output();
}

TEST(Applications, ServeMoreObjectsAtOnceThanTheKernelHasRoomForEvents)
{
    // With a gauge for every tank there are four times as many connections as the event capacity.
    // The constant hides the function pairs() within this test.
    constexpr uint32_t pairs = 4 * kernel_event_capacity;
    std::string servers = "[tank]\nName Outlet\n", clients = "[gauge]\nName Source\n";
    for (uint32_t i = 0; i < pairs; ++i) {
        const std::string row = std::to_string(i) + " outlet" + std::to_string(i) + '\n';
        servers += row;
        clients += row;
    }
    Broker broker;
    const Installation setup(broker, servers + clients);
    Process application(program, setup.arguments());
    // The text leaves out the gauge's name, so the gauges may be served in any order. Without a
    // Level column the first reading is 1, where a level of 20 gives 21.
    for (uint32_t served = 0; served < pairs; ++served)
        ASSERT_TRUE(application.wait_for_line(" reads 1")) << served << " were served";
}

TEST(Applications, NameEachFaultOfAnUntidyModuleDirectoryAndRunTheRest)
{
    Broker broker;
    Installation setup(broker, "[tank]\nName\nmain\n");
    const std::filesystem::path modules = setup.folder.path / "module";
    std::filesystem::create_directory(modules);
    // The configured tank needs the class that plant.vekm brings. The ten links after it all lead
    // to one library, so only the name a module is loaded under tells them apart.
    std::filesystem::create_symlink(plant_modules() + "/plant.vekm", modules / "plant.vekm");
    for (const char* name : {"gamma.vekm", "Beta.vekm", "alpha.vekm", "odd.vekm", "hollow.vekm", "mute.vekm",
                             ".vekm", "alpha.vekm.old", "alpha.vekm.vekm", "alpha.VEKM"})
        std::filesystem::create_symlink(built("tests/application/noisy.vekm"), modules / name);
    std::filesystem::create_symlink("nowhere", modules / "broken.vekm");
    setup.folder.write("module/cracked.vekm", "no library");
    setup.folder.write("module/readme.txt", "no module");
    setup.modules = "module";

    Process application(program, setup.arguments(), setup.folder.path);
    ASSERT_TRUE(application.wait_for_line(started)) << application.output();
    application.signal(SIGINT);
    EXPECT_EQ(application.wait(), 0);

    // Modules are taken in alphabetical order regardless of case, so Beta stands between alpha and
    // gamma. Errors 2 and 8 are ENOENT for the dangling link and ENOEXEC for the text posing as a
    // library. Files whose names do not fit, such as alpha.VEKM or readme.txt, leave no line at
    // all. When Beta fails after its first part, that part is stopped again and gamma still
    // starts. At the end the parts of alpha stop in reverse, 2 before 1.
    EXPECT_EQ(steady_lines(application.output()),
              "shlib_open(): error 2 occured while loading broken.vekm\n"
              "appmodreg_modules_open(): error while opening 'broken.vekm'\n"
              "shlib_open(): error 8 occured while loading cracked.vekm\n"
              "appmodreg_modules_open(): error while opening 'cracked.vekm'\n"
              "appmodreg_modules_open(): 'hollow.vekm' isn't a valid module\n"
              "appmodreg_modules_open(): 'mute.vekm' isn't a valid module\n"
              "start alpha 1\nstart alpha 2\n"
              "start Beta 1\nsysmodule_init(): cannot construct 'herald'\nstop Beta 1\n"
              "appmodule_startup(): error while starting 'Beta'\n"
              "start gamma 1\n"
              "sysmodule_init(): cannot construct 'classes'\n"
              "appmodule_startup(): error while starting 'odd'\n"
              "kernel: startup end\nkernel: shutdown begin\n"
              "stop alpha 2\nstop alpha 1\nstop gamma 1\n");
}

TEST(Applications, StartWithoutTheirFileAndModuleDirectory)
{
    Broker broker;
    const Folder empty;
    // The broker is real, so only the file and the directory are absent. Each costs a message, and
    // the startup still runs to its end.
    Process application(program, {unique_name(), "absent", "nowhere", broker.name()}, empty.path);

    EXPECT_TRUE(application.wait_for_line("appmodreg_modules_open(): unknown module directory 'nowhere'"));
    EXPECT_TRUE(application.wait_for_line("applman.build(): cannot open configuration file 'absent.cfg'"));
    EXPECT_TRUE(application.wait_for_line(started)) << application.output();
}

} // namespace vek::test
