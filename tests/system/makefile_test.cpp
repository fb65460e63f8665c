#include <support/process.h>

#include <gtest/gtest.h>

#include <sstream>

namespace vek::test {
namespace {

/// The front door's builds and test runs each take their bound from JOBS, as `make -n` shows them.
TEST(Makefile, BoundsEveryBuildAndTestRunByJobs)
{
    for (const char* target : {"build", "demo", "test"}) {
        Process make({"make", "--no-print-directory", "-n", "-C", VEK_SOURCE_DIR, "JOBS=3", target});
        ASSERT_EQ(make.wait(), 0) << make.output();

        std::istringstream commands(make.output());
        int bounded = 0;
        for (std::string command; std::getline(commands, command);)
            if (command.starts_with("cmake --build") || command.starts_with("ctest")) {
                EXPECT_NE((command + " ").find(" -j 3 "), std::string::npos) << target << ": " << command;
                ++bounded;
            }
        EXPECT_GT(bounded, 0) << target << ":\n" << make.output();
    }
}

} // namespace
} // namespace vek::test
