// `vek::test` is a function here, so this file stays out of the tests' namespace and uses none of their
// fixtures.
#include <vek/data/selftest.h>

#include <gtest/gtest.h>

namespace {

// The sanitizers see to it that the self-test gives its memory back.
TEST(SelfTest, RunsSilentlyWithoutATypeManager)
{
    testing::internal::CaptureStdout();
    vek::test();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
