/*
 * Runs the built broker program as a separate process and judges it by its output lines and exit
 * status. It covers rejected arguments, the default name, a name that is already taken, a start
 * that fails for another reason, and an orderly end on a signal. Unique names or a private network
 * keep these brokers apart from others on the machine.
 */
#include <support/broker.h>
#include <support/files.h>
#include <support/script.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

// The program's own path has to come first in the list, ahead of its options.
Arguments srbsvr(Arguments arguments)
{
    arguments.insert(arguments.begin(), built("bin/srbsvr"));
    return arguments;
}

TEST(BrokerProgram, SaysWhatIsWrongWithItsArguments)
{
    VEK_ENTER_PRIVATE_NETWORK(); // in case one of them is taken for good
    // Some values would pass a careless parser: 65537 cut to 16 bits is port 1, and "47x" begins
    // with a valid number.
    const struct {
        Arguments arguments;
        const char* complaint;
    } cases[] = {
        {{"--verbose"}, "'--verbose' is not an option"},
        {{"--name"}, "'--name' needs a value"},
        {{"--name", ""}, "'--name' needs a value"},
        {{"--name", std::string(200, 'n')}, "too long"},
        {{"--port", "4711"}, "'--port' needs --domain"},
        {{"--address", "127.0.0.2"}, "'--address' needs --domain"},
        {{"--domain", "plant"}, "'--domain' needs --port"},
        {{"--domain", "plant", "--port", "0"}, "'0' is not a port"},
        {{"--domain", "plant", "--port", "65537"}, "'65537' is not a port"},
        {{"--domain", "plant", "--port", "47x"}, "'47x' is not a port"},
        {{"--domain", "plant", "--port", "4711", "--address", "here"}, "'here' is not an IPv4 address"},
    };
    for (const auto& [arguments, complaint] : cases) {
        Process program(srbsvr(arguments));
        EXPECT_TRUE(program.wait_for_line(complaint)) << program.output();
        EXPECT_GT(program.wait(), 0) << complaint;
    }
}

TEST(BrokerProgram, GivesHelp)
{
    Process program(srbsvr({"--help"}));
    EXPECT_TRUE(program.wait_for_line("usage: srbsvr [--name NAME]"));
    EXPECT_EQ(program.wait(), 0);
}

TEST(BrokerProgram, IsLocalAndCalledSrbsvrByDefault)
{
    VEK_ENTER_PRIVATE_NETWORK(); // where that name is free
    Process program(srbsvr({}));
    EXPECT_EQ(program.read_line(), "srbsvr: local");
    EXPECT_NE(script::ScriptedProcess("srbsvr").provide(1, "desk"), 0U);
}

TEST(BrokerProgram, LeavesANameInUseToItsOwner)
{
    Broker first;
    Process second(srbsvr({"--name", first.name()}));
    EXPECT_TRUE(second.wait_for_line("the name is in use"));
    EXPECT_EQ(second.wait(), 1);
    // The first broker must still accept a server after the second has failed to take its name.
    EXPECT_NE(script::ScriptedProcess(first.name()).provide(1, "desk"), 0U);
}

/// A start that fails for another reason than the name is not put down to the name.
TEST(BrokerProgram, BlamesItsNameOnlyWhenTheNameIsAtFault)
{
    const Folder folder; // a broker beside a user-interface module that cannot be loaded
    std::filesystem::copy_file(built("bin/srbsvr"), folder.path / "srbsvr");
    folder.write("vek-text.so", "not a library\n");

    const std::string name = unique_name("broker");
    Process program({folder.path / "srbsvr", "--name", name});
    EXPECT_TRUE(program.wait_for_line("unable to open 'vek-text.so'")) << program.output();
    // The whole line is compared, so any added remark about the name being in use would fail the
    // test.
    EXPECT_EQ(program.wait_for_line("srbsvr:"), "srbsvr: cannot start as '" + name + "'") << program.output();
    EXPECT_EQ(program.wait(), 1);
}

TEST(BrokerProgram, EndsInOrderOnEitherSignalAndFreesItsName)
{
    const std::string name = unique_name("broker");
    // Both rounds use the same name, so the second can start only if the first broker has released
    // it.
    for (const int signal : {SIGINT, SIGTERM}) {
        Broker broker(name);
        broker.signal(signal);
        EXPECT_EQ(broker.wait(), 0);
        EXPECT_TRUE(broker.wait_for_line("srblocchn: 0")) << broker.output();
    }
}

} // namespace
} // namespace vek::test
