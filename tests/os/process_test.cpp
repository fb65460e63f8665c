// The promises of the process fixture, on which the multi-process tests rest.

#include <support/process.h>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace vek::test {
namespace {

const ChildMain parrot("parrot", [](const Arguments&) {
    const TestKernel kernel;
    while (const auto line = read_input_line())
        std::printf("heard %s\n", line->c_str());
    return 7;
});

const ChildMain careless_parent("careless_parent", [](const Arguments&) {
    Process sleeper({"sleep", "1000"});
    std::printf("%d\n", sleeper.pid());
    return sleeper.wait();
});

TEST(ChildProcess, TalksInLinesAndGivesItsStatus)
{
    Process child(parrot);
    child.write_line("one");
    child.write_line("two");
    EXPECT_EQ(child.wait_for_line("two"), "heard two");
    child.close_input();
    EXPECT_EQ(child.read_line(), std::nullopt);
    EXPECT_EQ(child.wait(), 7);
}

TEST(ChildProcess, DiesWithAParentThatIsKilled)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    Process parent(careless_parent);
    const pid_t orphan = std::stoi(parent.read_line().value());
    parent.kill();
    EXPECT_EQ(parent.wait(), Process::killed_by(SIGKILL));

    int status = 0;
    ASSERT_TRUE(wait_until([&] { return waitpid(orphan, &status, WNOHANG) == orphan; }));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

} // namespace
} // namespace vek::test
