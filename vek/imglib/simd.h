// One loop, compiled for each instruction set and chosen for the processor at run time.
//
// A kernel is a plain function that the compiler can vectorise. vectorised<kernel>(...) inlines it, with all
// it calls, into one wrapper for each level. Unlike the compiler's own dispatch this lets a test run every
// level the processor has. Give a kernel its data as parameters, by value: a byte store could alias anything
// reached through a reference, and that stops the vectoriser.
#pragma once

namespace vek {

enum class SimdLevel { baseline, avx2, avx512 };

/// The level in use, which is the processor's best unless it has been limited.
SimdLevel simd_level();

/// Uses no level above `highest` from now on. False if the processor cannot run `highest` itself.
bool simd_limit(SimdLevel highest);

#ifdef __x86_64__
#define VEK_AVX2 gnu::target("avx2,bmi2,popcnt")
#define VEK_AVX512 gnu::target("avx2,bmi2,popcnt,avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vnni")
#else
#define VEK_AVX2
#define VEK_AVX512
#endif

template <auto kernel, class... Args>
[[gnu::flatten]] auto run_baseline(Args... args)
{
    return kernel(args...);
}

template <auto kernel, class... Args>
[[gnu::flatten]] [[VEK_AVX2]] auto run_avx2(Args... args)
{
    return kernel(args...);
}

template <auto kernel, class... Args>
[[gnu::flatten]] [[VEK_AVX512]] auto run_avx512(Args... args)
{
    return kernel(args...);
}

template <auto kernel, class... Args>
auto vectorised(Args... args)
{
    switch (simd_level()) {
    case SimdLevel::avx512: return run_avx512<kernel>(args...);
    case SimdLevel::avx2: return run_avx2<kernel>(args...);
    default: return run_baseline<kernel>(args...);
    }
}

/// A vector of `bytes` bytes, for the few kernels that move values between lanes.
template <class T, int bytes>
using Lanes [[gnu::vector_size(bytes)]] = T;

/// Like vectorised(), for such a kernel: `Kernel::run<bytes>` is told the size of the level's vectors.
template <class Kernel, class... Args>
auto vectorised_lanes(Args... args)
{
    switch (simd_level()) {
    case SimdLevel::avx512: return run_avx512<Kernel::template run<64>>(args...);
    case SimdLevel::avx2: return run_avx2<Kernel::template run<32>>(args...);
    default: return run_baseline<Kernel::template run<16>>(args...);
    }
}

} // namespace vek
