#include <support/broker.h>
#include <support/files.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

struct Installation : testing::Test {
    void SetUp() override
    {
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "a sanitized library is not for installing";
#endif
        ASSERT_TRUE(succeeds(VEK_CMAKE " --install " + built(".") + " --prefix staged && mv staged prefix"));
    }

    /// Runs a shell command in the test's folder. It may have a good deal to compile.
    testing::AssertionResult succeeds(const std::string& command) const
    {
        Process shell({"sh", "-ec", command}, folder.path);
        if (shell.wait(std::chrono::minutes(20)) == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << shell.output();
    }

    /// Runs the outside project's application against the installed broker.
    void expect_greeting(const std::filesystem::path& directory) const
    {
        const std::string broker_name = unique_name("broker");
        Process broker({folder.path / "prefix/bin/srbsvr", "--name", broker_name});
        ASSERT_TRUE(broker.read_line());

        std::ofstream(directory / "outside.cfg") << "[greeter]\nName Whom\nvek world\n";
        Process application({directory / "host", unique_name("outside"), broker_name}, directory);
        EXPECT_TRUE(application.wait_for_line("vek greets world")) << application.output();
        application.signal(SIGINT);
        EXPECT_EQ(application.wait(), 0) << application.output();
    }

    const std::string project = VEK_SOURCE_DIR "/tests/system/fixtures/outside";
    const std::string pkg_config = "PKG_CONFIG_PATH=$(dirname $(find prefix -name vek.pc)) pkg-config vek";
    Folder folder;
};

TEST_F(Installation, ServesACMakeProject)
{
    ASSERT_TRUE(succeeds(VEK_CMAKE " -G Ninja -B build -S " + project +
                         " -DCMAKE_PREFIX_PATH=$PWD/prefix -DCMAKE_CXX_COMPILER=" VEK_CXX));
    ASSERT_TRUE(succeeds(VEK_CMAKE " --build build"));
    expect_greeting(folder.path / "build");
}

TEST_F(Installation, ServesAProjectThroughPkgConfig)
{
    const std::string flags =
        " $(" + pkg_config + " --cflags --libs) -Wl,-rpath,$PWD/$(" + pkg_config + " --variable=libdir)";
    ASSERT_TRUE(succeeds(VEK_CXX " -o host " + project + "/host.cpp" + flags));
    ASSERT_TRUE(succeeds("mkdir module; " VEK_CXX " -shared -fPIC -o module/greeting.vekm " + project +
                         "/greeting.cpp" + flags));
    expect_greeting(folder.path);
}

TEST_F(Installation, EveryHeaderCompilesOnItsOwn)
{
    EXPECT_TRUE(succeeds("cd prefix/include; find vek -name '*.h' | sed 's/^/-include /' | "
                         "xargs -r -n 2 -P $(nproc) " VEK_CXX
                         " -I . -std=c++20 -Wno-invalid-offsetof -Werror -fsyntax-only -x c++ /dev/null"));
}

} // namespace
} // namespace vek::test
