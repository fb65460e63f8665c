/*
 * Draws the picture of a part on a belt, pixel by pixel, from geometry that is fixed in constants.
 * Each pixel is converted to coordinates that count from the middle of the part, and the colour is
 * a pure function of these. The whole part, speckles included, therefore moves with the offset and
 * looks the same in each picture.
 */
#include "camera.h"

#include <vek/geometry/colour.h>

#include "parts.h"

#include <algorithm>
#include <cmath>

namespace cell {

namespace {

using vek::lpnt;
using vek::rgb24;

constexpr lpnt picture_size{640, 400};
constexpr lpnt plate_half_size{230, 140};
constexpr int plate_corner_radius = 28;
constexpr rgb24 belt{.blue = 140, .green = 112, .red = 92};

struct Ellipse {
    lpnt centre;
    lpnt radii;

    bool holds(lpnt p) const
    {
        // The factor 1.0 avoids integer division. A point on the border, where the sum is exactly
        // 1, still belongs to the ellipse.
        return std::hypot(1.0 * (p.x - centre.x) / radii.x, 1.0 * (p.y - centre.y) / radii.y) <= 1;
    }
};

constexpr Ellipse holes[holes_per_part] = {
    {{-150, -60}, {30, 30}}, {{-150, 70}, {18, 18}}, {{140, -50}, {48, 22}}};
constexpr Ellipse stain{{70, 75}, {26, 14}};

bool on_plate(lpnt p)
{
    // Measures how far the point lies outside an inner rectangle of half size 202 x 112, and
    // rounds the corners by the limit on that distance. (230, 0) gives 28 and is on the plate;
    // (230, 140) gives about 39.6 and is not.
    const int beyond_x = std::max(std::abs(p.x) - plate_half_size.x + plate_corner_radius, 0);
    const int beyond_y = std::max(std::abs(p.y) - plate_half_size.y + plate_corner_radius, 0);
    return std::hypot(beyond_x, beyond_y) <= plate_corner_radius;
}

/// From 0 to 15: looks random, but is the same at the same place on every part.
int speckle(int x, int y)
{
    // The arithmetic is unsigned, so negative coordinates and overflow wrap in a defined way. The
    // top four bits make the result.
    uint32_t bits = x * 0x9E3779B1U ^ y * 0x85EBCA77U;
    bits = (bits ^ bits >> 15) * 0xC2B2AE3DU;
    return static_cast<int>(bits >> 28);
}

rgb24 grey(int value)
{
    const auto level = static_cast<uint8_t>(value);
    return {level, level, level};
}

/// What lies at a point, counted from the middle of the part.
rgb24 colour_at(lpnt p)
{
    if (!on_plate(p))
        return belt;
    if (std::ranges::any_of(holes, [&](const Ellipse& hole) { return hole.holds(p); }))
        return grey(hole_grey);
    if (stain.holds(p))
        return grey(stain_grey);
    // Coarse speckles of 8 x 4 pixels count double, fine ones of 2 x 1 once, so the grey runs from
    // 165 to 165 + 30 + 15 = 210.
    return grey(165 + 2 * speckle(p.x >> 3, p.y >> 2) + speckle(p.x >> 1, p.y));
}

} // namespace

int take_picture(vek::image* picture, lpnt offset)
{
    if (image_redef(picture, vek::imgspec_colour, picture_size.x, picture_size.y) < 0)
        return -1;

    // With an offset of (10, 0) the middle of the part is drawn at (330, 200).
    const lpnt middle{picture_size.x / 2 + offset.x, picture_size.y / 2 + offset.y};
    for (int y = 0; y < picture_size.y; ++y) {
        auto* line = reinterpret_cast<rgb24*>(image_dscr(picture)->lines[y]);
        for (int x = 0; x < picture_size.x; ++x)
            line[x] = colour_at({x - middle.x, y - middle.y});
    }
    return 0;
}

} // namespace cell
