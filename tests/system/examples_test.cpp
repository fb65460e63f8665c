#include <support/broker.h>
#include <support/files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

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
    // Started and awaited together, so that programs which stay up cost one wait between them.
    std::list<Process> programs;
    for (const Arguments& command : commands)
        programs.emplace_back(command);
    EXPECT_TRUE(wait_until([&] { return std::ranges::none_of(programs, &Process::running); }));
    for (Process& program : programs) {
        EXPECT_EQ(program.wait(std::chrono::milliseconds(0)), 1) << program.output();
        EXPECT_NE(program.output().find(": cannot start\n"), std::string::npos) << program.output();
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

/// A build tree whose cell runs with a vision.cfg of its own. Everything else is a link into the real one.
class AlteredCell {
public:
    /// The inspector's row of the demo's file, with one value changed.
    AlteredCell(const std::string& value, const std::string& replacement)
    {
        namespace fs = std::filesystem;
        const fs::path real = built("."), cell = tree.path / "examples/cell";
        fs::create_directories(tree.path / "bin");
        fs::create_directories(cell / "vision");
        fs::create_symlink(real / "bin/srbsvr", tree.path / "bin/srbsvr");
        for (const char* program : {"host", "operator"})
            fs::create_symlink(real / "examples/cell" / program, cell / program);
        fs::create_directory_symlink(real / "examples/cell/motion", cell / "motion");
        fs::create_symlink(real / "examples/cell/vision/vision.vekm", cell / "vision/vision.vekm");

        std::string configuration = file_contents(real / "examples/cell/vision/vision.cfg");
        const size_t at = configuration.rfind(value);
        if (at == std::string::npos)
            throw std::logic_error("the demo's vision.cfg has no " + value);
        tree.write("examples/cell/vision/vision.cfg", configuration.replace(at, value.size(), replacement));
    }

    std::string path() const { return tree.path; }

private:
    Folder tree;
};

/// What vision cannot do is named in its log, and the operator's story tells it instead of going on.
TEST(InspectionCellFailures, AreNamedInTheVisionLogAndTold)
{
    const struct {
        const char* value;
        const char* replacement;
        const char* logged;
        const char* told;
    } cases[] = {
        {"inspection.jpg", "missing/inspection.jpg", "cannot write the Picture 'missing/inspection.jpg'",
         "vision    cannot write its picture"},
        {"24:24", "-1:-1", "there is no pattern to go by within the Range -1:-1",
         "vision    has no pattern to go by"},
        {"24:24", "0:0", "there is no pattern to go by within the Range 0:0",
         "vision    has no pattern to go by"},
        {"24:24", "400:400", "there is no pattern to go by within the Range 400:400",
         "vision    has no pattern to go by"},
    };
    for (const auto& [value, replacement, logged, told] : cases) {
        const AlteredCell cell(value, replacement);
        const Folder output;
        Process demo({source / "examples/cell/run.sh", cell.path(), output.path});
        EXPECT_TRUE(demo.wait_for_line(told)) << replacement << "\n" << demo.output();
        EXPECT_NE(demo.wait(), 0) << demo.output();

        if (std::string_view(value) == "24:24") {
            EXPECT_EQ(demo.output().find("Vision has learnt its pattern"), std::string::npos)
                << demo.output();
        }
        const std::string log = file_contents(output.path / "vision.log");
        EXPECT_NE(log.find(std::string("camera: ") + logged), std::string::npos) << log;
    }
}

} // namespace
} // namespace vek::test
