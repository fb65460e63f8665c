// The main function of every test program, which is also that of the children that run its functions.

#include <support/process.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (const std::optional<int> status = vek::test::run_as_child({argv, argv + argc}))
        return *status;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
