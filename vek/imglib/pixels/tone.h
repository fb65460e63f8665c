// Filters that map each value to another: threshold, offset, gain and look-up tables.
//
// Parameters without a configuration function are fields for the caller to set.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// Grey: `high` for a value of at least `threshold`, else `low`. Each run counts its pixels of either sort.
struct imgbinop : img2op {
    int32_t threshold;
    uint8_t low;
    uint8_t high;
    uint32_t lowcount;
    uint32_t highcount;
};
// Declares imgbinop_init, imgbinop_term.
VEK_DECLARE_OPERATOR(imgbinop);

/// Grey: the value plus `offset`, limited to 0..255.
struct bwaddpop : img2op {
    int32_t offset;
};
// Declares bwaddpop_init, bwaddpop_term.
VEK_DECLARE_OPERATOR(bwaddpop);

/// Grey: the value times `factor`, rounded down and limited to 0..255. The factor starts as 1.
struct bwmultpop : img2op {
    double factor;
};
// Declares bwmultpop_init, bwmultpop_term.
VEK_DECLARE_OPERATOR(bwmultpop);

/// Colour: every channel through one table, which is black until it is configured.
struct rgbmultop : img2op {
    uint8_t lut[256];
};
struct rgbgammaop : img2op {
    uint8_t lut[256];
};
// These declare rgbmultop_init, rgbmultop_term, rgbgammaop_init, rgbgammaop_term.
VEK_DECLARE_OPERATOR(rgbmultop);
VEK_DECLARE_OPERATOR(rgbgammaop);

/// The value times `factor`, rounded to the nearest and limited to 0..255.
void rgbmultop_config(rgbmultop* self, double factor);

/// 255 (value / 255) ^ (1 / gamma), rounded to the nearest. A gamma that is not positive changes nothing.
void rgbgammaop_config(rgbgammaop* self, double gamma);

/// Colour: each channel through a table of its own.
struct rgblutop : img2op {
    uint8_t lutred[256];
    uint8_t lutgreen[256];
    uint8_t lutblue[256];
};
// Declares rgblutop_init, rgblutop_term.
VEK_DECLARE_OPERATOR(rgblutop);

/// Copies three tables of 256 entries.
void rgblutop_config(rgblutop* self, const uint8_t* red, const uint8_t* green, const uint8_t* blue);

} // namespace vek
