/*
 * Finds the highest instruction set level the processor runs and keeps it in one variable, which
 * simd_level() reads and simd_limit() replaces.
 */
#include <vek/imglib/simd.h>

#include <algorithm>

namespace vek {

namespace {

SimdLevel best_level()
{
#ifdef __x86_64__
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi2"))
        return SimdLevel::baseline;
    const bool avx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                        __builtin_cpu_supports("avx512vnni");
    return avx512 ? SimdLevel::avx512 : SimdLevel::avx2;
#else
    return SimdLevel::baseline;
#endif
}

SimdLevel level = best_level();

} // namespace

SimdLevel simd_level()
{
    return level;
}

bool simd_limit(SimdLevel highest)
{
    // Starts from the processor's best, not from the current level, so a later call can raise the
    // limit again.
    level = std::min(highest, best_level());
    return level == highest;
}

} // namespace vek
