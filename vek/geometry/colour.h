// A 24-bit colour. Blue comes first in memory and on the wire, red first in its text form.
#pragma once

#include <vek/objects/serport.h>

#include <algorithm>

namespace vek {

struct rgb24 {
    uint8_t blue;
    uint8_t green;
    uint8_t red;

    friend bool operator==(const rgb24&, const rgb24&) = default;
};

/// The largest difference in any channel.
inline uint8_t colour_distance(rgb24 a, rgb24 b)
{
    const auto apart = [](uint8_t x, uint8_t y) -> uint8_t { return std::max(x, y) - std::min(x, y); };
    return std::max(std::max(apart(a.blue, b.blue), apart(a.green, b.green)), apart(a.red, b.red));
}

template <>
struct Wire<rgb24> : RawWire<rgb24> {};

// Declares rgb24_push, rgb24_pull, rgb24_pushv, rgb24_pullv.
VEK_DECLARE_WIRE(rgb24, rgb24);

} // namespace vek
