// A date and a time of day. Their layout in memory is their wire form, and no field is checked for range.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

struct ymddate {
    uint16_t year;
    uint8_t month;
    uint8_t day;

    friend bool operator==(const ymddate&, const ymddate&) = default;
};

struct hmstime {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;

    friend bool operator==(const hmstime&, const hmstime&) = default;
};

template <>
struct Wire<ymddate> : RawWire<ymddate> {};

template <>
struct Wire<hmstime> : RawWire<hmstime> {};

// These declare ymddate_push, ymddate_pull, ymddate_pushv, ymddate_pullv, hmstime_push, hmstime_pull,
// hmstime_pushv, hmstime_pullv.
VEK_DECLARE_WIRE(ymddate, ymddate);
VEK_DECLARE_WIRE(hmstime, hmstime);

} // namespace vek
