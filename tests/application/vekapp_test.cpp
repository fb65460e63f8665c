// The entry, the start-up tables and the life of a module.

#include <vek/application/startup_tables.h>

#include "application.h"
#include <support/output.h>

#include <cstring>

namespace vek::test {

namespace {

// Checks the start of an application within the test process, the start-up tables and the restart
// of a module. The tables are global and outlast a kernel, so each start has to fill them anew.
// This helper walks the product registry and keeps its order, which lets a test compare the whole
// list before and after a module has been stopped and started.
std::vector<std::string> registered_products()
{
    std::vector<std::string> names;
    // Bounded, since a row that was linked twice would close the list into a ring.
    for (prodentry* entry = prodreg_first(); entry && names.size() < 100; entry = prodreg_next(entry))
        names.emplace_back(entry->handler->name);
    return names;
}

} // namespace

TEST(Entry, CallsTheApplicationBackAndIgnoresASecondStart)
{
    Broker broker;
    Application application(broker, "");
    EXPECT_EQ(vekApp::instance, &application);
    EXPECT_EQ(application.init(), -1);
    EXPECT_EQ(vekapp_init("another"), -1);
    // A refused start must leave the tables as the first one filled them.
    EXPECT_EQ(ini_applman.name, application.name());

    // The shutdown is requested first, so the main loop finds it pending and returns instead of
    // running on.
    kernel_shutdown();
    platform_mainloop();
    EXPECT_EQ(application.calls, "startup shutdown exit");
}

TEST(Entry, GivesEveryStartItsOwnDefaults)
{
    const std::string name = unique_name();
    ASSERT_EQ(vekapp_init(name.c_str(), "file", "modules", "prefix", "broker"), 0);
    kernel_term();
    ASSERT_EQ(vekapp_init(name.c_str()), 0);
    kernel_term();

    EXPECT_EQ(ini_applman.configuration, name);
    EXPECT_STREQ(ini_appmodreg.directory, "module");
    EXPECT_STREQ(ini_srbclt.prefix, "");
    EXPECT_STREQ(ini_srbclt.broker, "srbsvr");
}

TEST(Entry, RefusesAUserInterfaceWhoseFileNameIsTooLong)
{
    // A file name may have 255 bytes on Linux. The fixed part takes 7, so 248 letters fit and 249
    // do not. The longest name passes the length check and fails only when the library is loaded.
    const std::string longest(255 - std::strlen("vek-.so"), 'u'), too_long = longest + 'u';
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(vekapp_setuif(too_long.c_str()), -1); }),
              "vekapp_setuif(): '" + too_long + "' is too long\n");
    EXPECT_TRUE(printed_by([&] { vekapp_setuif(longest.c_str()); }).starts_with("shlib_open()"));
    EXPECT_EQ(vekapp_setuif("text"), 0);
}

TEST(Modules, CanBeStoppedAndStartedAgain)
{
    Broker broker;
    const Application application(broker, "[tank]\nName\na\n");
    const appmodule* plant = owner_of(&appmodule::link, g_appmodreg.modules.first);
    const std::vector products = registered_products();
    ASSERT_EQ(products.size(), 31U + 3);

    appmodule_shutdown(plant);
    EXPECT_EQ(printed_by([] { find("tank", "a"); }),
              "applreg: unknown 'tank'\napplreg_objct_find(): unknown class 'tank'\n");

    ASSERT_EQ(appmodule_startup(plant), 0);
    EXPECT_EQ(registered_products(), products);
    const Str tank = "tank", name = "a";
    // The restart brings back the classes but not their objects, so a has to be created again.
    EXPECT_FALSE(find(tank, name));
    EXPECT_TRUE(applreg_objct_create(&tank, &name));

    appmodule_shutdown(plant); // and the registry must not stop it once more
}

} // namespace vek::test
