// The look-up kernel. The compiler cannot vectorise a table look-up well, but AVX-512 holds a whole table in
// four registers and looks up 64 bytes at a time.
#pragma once

#include <vek/imglib/area.h>

#include <array>

namespace vek {

/// Maps the first `length` bytes of each line through tables of 256 entries, which take turns byte by byte.
/// `length` is a multiple of their number, which is 1 or 3. The windows must not overlap.
template <size_t count>
void look_up(Source from, Target to, ptrdiff_t length, std::array<const uint8_t*, count> tables);

} // namespace vek
