// Says which instruction sets the image kernels can use here, one line each, and fails unless all can.
#include <vek/imglib/simd.h>

#include <cstdio>
#include <utility>

int main()
{
    using vek::SimdLevel;
    int missing = 0;
    for (const auto& [level, name] :
         {std::pair{SimdLevel::baseline, "baseline"}, std::pair{SimdLevel::avx2, "avx2"},
          std::pair{SimdLevel::avx512, "avx512"}}) {
        const bool usable = vek::simd_limit(level);
        std::printf("simd %s %s\n", name, usable ? "yes" : "no");
        missing += usable ? 0 : 1;
    }
    return missing == 0 ? 0 : 1;
}
