// The process's millisecond clock. It is monotonic, wraps at 2^32, and is read without a system call.
#pragma once

#include <cstdint>

namespace vek {

uint32_t clock_read();

/// Makes the clock go on from that reading.
void clock_set(uint32_t milliseconds);

/// How far `time` lies after `reference`, negative if before. Right across the wrap, for times less than
/// 2^31 ms apart.
constexpr int32_t clock_difference(uint32_t time, uint32_t reference)
{
    return static_cast<int32_t>(time - reference);
}

} // namespace vek
