// What the library prints.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vek::test {

/// Everything that `work` writes to standard output.
std::string printed_by(auto&& work)
{
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

} // namespace vek::test
