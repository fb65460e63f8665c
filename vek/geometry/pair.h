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

VEK_DECLARE_WIRE(spair, spair);
VEK_DECLARE_WIRE(lpair, lpair);
VEK_DECLARE_WIRE(dpair, dpair);

} // namespace vek
