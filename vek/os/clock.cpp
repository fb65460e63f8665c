/*
 * Gives a steady millisecond count less a base that can be set, all modulo 2^32.
 */
#include <vek/os/clock.h>

#include <chrono>

namespace vek {

namespace {

uint32_t base = 0;

uint32_t system_milliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

uint32_t clock_read()
{
    return system_milliseconds() - base;
}

void clock_set(uint32_t milliseconds)
{
    // May wrap: set to 5000 when the system is at 1000, the clock reads 5010 ten milliseconds
    // later.
    base = system_milliseconds() - milliseconds;
}

} // namespace vek
