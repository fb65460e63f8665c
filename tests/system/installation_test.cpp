#include <support/broker.h>
#include <support/files.h>

#include <gtest/gtest.h>

#include <vector>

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

    /// What a user's build asks of the headers: every warning is an error, and no flag turns one off.
    static constexpr const char* strict = " -std=c++20 -Wall -Wextra -Werror";

    const std::string project = VEK_SOURCE_DIR "/tests/system/fixtures/outside";
    const std::string pkg_config = "PKG_CONFIG_PATH=$(dirname $(find prefix -name vek.pc)) pkg-config vek";
    Folder folder;
};

TEST_F(Installation, ServesACMakeProject)
{
    ASSERT_TRUE(succeeds(
        VEK_CMAKE " -G Ninja -B build -S " + project +
        " -DCMAKE_PREFIX_PATH=$PWD/prefix -DCMAKE_CXX_COMPILER=" VEK_CXX " '-DCMAKE_CXX_FLAGS=" + strict +
        "'"));
    ASSERT_TRUE(succeeds(VEK_CMAKE " --build build -j ${JOBS:-$(nproc)}"));
    expect_greeting(folder.path / "build");
}

TEST_F(Installation, ServesAProjectThroughPkgConfig)
{
    const std::string flags = strict + (" $(" + pkg_config + " --cflags --libs) -Wl,-rpath,$PWD/$(" +
                                        pkg_config + " --variable=libdir)");
    ASSERT_TRUE(succeeds(VEK_CXX " -o host " + project + "/host.cpp" + flags));
    ASSERT_TRUE(succeeds("mkdir module; " VEK_CXX " -shared -fPIC -o module/greeting.vekm " + project +
                         "/greeting.cpp" + flags));
    expect_greeting(folder.path);
}

/// The C++ sources of a document, in their order.
std::vector<std::string> code_blocks(const std::string& document)
{
    const std::string text = file_contents(VEK_SOURCE_DIR "/" + document);
    const std::string fence = "```cpp\n";
    std::vector<std::string> blocks;
    for (size_t begin = text.find(fence); begin != std::string::npos; begin = text.find(fence, begin)) {
        begin += fence.size();
        const size_t end = text.find("```\n", begin);
        blocks.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return blocks;
}

/// The source in a guide that begins with the comment "// <name>"; empty if there is none.
std::string guide_source(const std::string& guide, const std::string& name)
{
    for (const std::string& block : code_blocks("docs/" + guide))
        if (block.starts_with("// " + name + "\n"))
            return block;
    return {};
}

/// The README's server and client as it shows them, built with the plain flags and with pkg-config's.
TEST_F(Installation, BuildsTheReadmesExamplesByHand)
{
    const std::vector<std::string> blocks = code_blocks("README.md");
    ASSERT_GE(blocks.size(), 2u);
    folder.write("lamp.cpp", blocks[0]);
    folder.write("dial.cpp", blocks[1]);
    const std::string plain = " -I prefix/include -L $(dirname $(find prefix -name libvek.so)) -lvek";
    const std::string packaged = " $(" + pkg_config + " --cflags --libs)";
    for (const char* program : {"lamp", "dial"})
        for (const std::string& flags : {plain, packaged})
            EXPECT_TRUE(
                succeeds(std::string(VEK_CXX) + strict + " -o " + program + " " + program + ".cpp" + flags));
}

/// The module guide's sources, built by its own lines. Only the warning about the guide's own tables is off.
/// Without its broker the program does not start, and says so.
TEST_F(Installation, BuildsTheModuleGuidesExampleByHand)
{
    VEK_ENTER_PRIVATE_NETWORK(); // where no broker is called srbsvr
    for (const char* name : {"lighting.cpp", "main.cpp"}) {
        const std::string source = guide_source("modules.md", name);
        ASSERT_FALSE(source.empty()) << name;
        folder.write(name, source);
    }
    const std::string flags = strict + std::string(" -Wno-missing-field-initializers -I prefix/include -L ") +
                              "$(dirname $(find prefix -name libvek.so)) -lvek";
    EXPECT_TRUE(
        succeeds("mkdir -p module; " VEK_CXX " -shared -fPIC lighting.cpp -o module/lighting.vekm" + flags));
    ASSERT_TRUE(succeeds(
        VEK_CXX " main.cpp -o house -Wl,-rpath,$PWD/$(dirname $(find prefix -name libvek.so))" + flags));

    Process house({folder.path / "house"}, folder.path);
    EXPECT_EQ(house.wait(), 1) << house.output();
    EXPECT_NE(house.output().find("house: cannot start\n"), std::string::npos) << house.output();
}

TEST_F(Installation, EveryHeaderCompilesOnItsOwn)
{
    EXPECT_TRUE(succeeds(std::string("cd prefix/include; find vek -name '*.h' | sed 's/^/-include /' | "
                                     "xargs -r -n 2 -P ${JOBS:-$(nproc)} ") +
                         VEK_CXX + strict + " -I . -fsyntax-only -x c++ /dev/null"));
}

} // namespace
} // namespace vek::test
