#include <support/broker.h>
#include <support/files.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vek::test {
namespace {

const std::filesystem::path source = VEK_SOURCE_DIR;

TEST(FirstExample, TheDialDimsTheLampThoughItStartsFirst)
{
    VEK_ENTER_PRIVATE_NETWORK(); // for the sake of its fixed names
    Broker broker("srbsvr");
    Process dial({built("examples/first/dial")});
    Process lamp({built("examples/first/lamp")});

    EXPECT_TRUE(dial.wait_for_line("the lamp is at 0.75")) << dial.output();
    EXPECT_EQ(dial.wait(), 0);
    lamp.signal(SIGINT);
    EXPECT_EQ(lamp.wait(), 0) << lamp.output();
}

TEST(FirstExample, IsWhatTheReadmeShows)
{
    const std::string readme = file_contents(source / "README.md");
    for (const char* name : {"lamp.cpp", "dial.cpp"}) {
        const std::string program = file_contents(source / "examples/first" / name);
        ASSERT_FALSE(program.empty());
        EXPECT_NE(readme.find(program), std::string::npos) << name;
    }
}

/// A process does not wait for its broker. Each of these, whose start therefore fails, says so and ends.
TEST(Programs, EndWithAFailureWhenTheyCannotReachTheirBroker)
{
    VEK_ENTER_PRIVATE_NETWORK(); // where no broker is called srbsvr
    const Broker broker;         // for a host that names another
    const std::string cell = built("examples/cell");
    const Arguments commands[] = {
        {built("examples/first/lamp")},
        {built("examples/first/dial")},
        {cell + "/host", unique_name("vision"), cell + "/vision/vision", cell + "/vision",
         unique_name("broker")},
    };
    for (const Arguments& command : commands) {
        Process program(command);
        EXPECT_TRUE(program.wait_for_line(": cannot start")) << program.output();
        EXPECT_EQ(program.wait(), 1) << program.output();
    }
}

struct InspectionCell : testing::Test {
    /// The processes that work in the run's folder, which are all those that it has started.
    size_t processes_left() const
    {
        return std::ranges::count_if(std::filesystem::directory_iterator("/proc"), [&](const auto& process) {
            std::error_code gone;
            return std::filesystem::read_symlink(process.path() / "cwd", gone) == output.path;
        });
    }

    Folder output;
    Process demo{{source / "examples/cell/run.sh", built("."), output.path}};
};

TEST_F(InspectionCell, RunsToItsEndAndLeavesOnlyItsPictureAndLogs)
{
    ASSERT_EQ(demo.wait(), 0) << demo.output();
    EXPECT_EQ(processes_left(), 0U);

    Process decoder({"djpeg", "-outfile", "/dev/null", output.path / "inspection.jpg"});
    EXPECT_EQ(decoder.wait(), 0) << decoder.output();
}

TEST_F(InspectionCell, LeavesNothingRunningAfterCtrlC)
{
    ASSERT_TRUE(demo.wait_for_line("Part 1 arrives")) << demo.output();
    ::kill(-demo.pid(), SIGINT); // to the whole process group, as a terminal sends it
    EXPECT_NE(demo.wait(), Process::still_running) << demo.output();
    EXPECT_EQ(processes_left(), 0U);
}

} // namespace
} // namespace vek::test
