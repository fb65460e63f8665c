// Filters that move pixels, or change their kind.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/imglib/operator.h>

namespace vek {

/// The source pixel, grey or colour.
struct bwcpyop : img2op {};
struct rgbcpyop : img2op {};
// These declare bwcpyop_init, bwcpyop_term, rgbcpyop_init, rgbcpyop_term.
VEK_DECLARE_OPERATOR(bwcpyop);
VEK_DECLARE_OPERATOR(rgbcpyop);

/// The area turned by 180 degrees.
struct bwrotop : img2op {};
struct rgbrotop : img2op {};
// These declare bwrotop_init, bwrotop_term, rgbrotop_init, rgbrotop_term.
VEK_DECLARE_OPERATOR(bwrotop);
VEK_DECLARE_OPERATOR(rgbrotop);

/// Colour to grey: one of the channels.
struct redfilt : img2op {};
struct greenfilt : img2op {};
struct bluefilt : img2op {};
// These declare redfilt_init, redfilt_term, greenfilt_init, greenfilt_term, bluefilt_init, bluefilt_term.
VEK_DECLARE_OPERATOR(redfilt);
VEK_DECLARE_OPERATOR(greenfilt);
VEK_DECLARE_OPERATOR(bluefilt);

/// Colour to grey: (30 red + 59 green + 11 blue) / 100, rounded down.
struct rgbtobwop : img2op {};
// Declares rgbtobwop_init, rgbtobwop_term.
VEK_DECLARE_OPERATOR(rgbtobwop);

/// Colour to grey: the largest difference between a channel and that of `refcolor`.
struct rgbdistop : img2op {
    rgb24 refcolor;
};
// Declares rgbdistop_init, rgbdistop_term.
VEK_DECLARE_OPERATOR(rgbdistop);

/// Grey to colour: the value in all three channels.
struct bwtorgbop : img2op {};
// Declares bwtorgbop_init, bwtorgbop_term.
VEK_DECLARE_OPERATOR(bwtorgbop);

} // namespace vek
