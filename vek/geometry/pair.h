// Pairs of numbers. Their layout in memory is their wire form.
#pragma once

#include <vek/objects/serport.h>
#include <vek/objects/value.h>

namespace vek {

using spair = Pair<int16_t>;
using lpair = Pair<int32_t>;
using dpair = Pair<double>;

template <class T>
requires std::is_arithmetic_v<T>
struct Wire<Pair<T>> : RawWire<Pair<T>> {
};

// These declare spair_push, spair_pull, spair_pushv, spair_pullv, lpair_push, lpair_pull, lpair_pushv,
// lpair_pullv, dpair_push, dpair_pull, dpair_pushv, dpair_pullv.
VEK_DECLARE_WIRE(spair, spair);
VEK_DECLARE_WIRE(lpair, lpair);
VEK_DECLARE_WIRE(dpair, dpair);

} // namespace vek
