// Points of the plane. Their layout in memory is their wire form.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

template <class T>
struct Point {
    T x;
    T y;

    friend bool operator==(const Point&, const Point&) = default;
};

using lpnt = Point<int32_t>;
using dpnt = Point<double>;

template <class T>
struct Wire<Point<T>> : RawWire<Point<T>> {};

// These declare lpnt_push, lpnt_pull, lpnt_pushv, lpnt_pullv, dpnt_push, dpnt_pull, dpnt_pushv, dpnt_pullv.
VEK_DECLARE_WIRE(lpnt, lpnt);
VEK_DECLARE_WIRE(dpnt, dpnt);

} // namespace vek
