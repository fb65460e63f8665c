// A 24-bit colour. Blue comes first in memory and on the wire, red first in its text form.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

struct rgb24 {
    uint8_t blue;
    uint8_t green;
    uint8_t red;

    friend bool operator==(const rgb24&, const rgb24&) = default;
};

template <>
struct Wire<rgb24> : RawWire<rgb24> {};

VEK_DECLARE_WIRE(rgb24, rgb24);

} // namespace vek
