/*
 * Adds, subtracts, exclusive-ors or averages the bytes of several images into a destination. The
 * first three operations share `combine`, which checks kinds and sizes, cuts the rectangles to the
 * part they have in common and runs `combine_rows` there with the byte rule as a template
 * argument. The mean goes through `average`, which cuts no operand but refuses one that does not
 * match the fitted destination, and sums line by line in the operator's `acc`. Both finish their
 * checks before they write a pixel.
 */
#include <vek/imglib/pixels/combine.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/simd.h>

#include <span>

namespace vek {

namespace {

using Operands = std::span<const imgarea>;

uint8_t add(uint8_t a, uint8_t b)
{
    // Capping b at the room left keeps the sum from wrapping: 200 + 100 has room for 55 and gives
    // 255.
    const uint8_t room = channel_max - a;
    return a + std::min(b, room);
}

uint8_t subtract(uint8_t a, uint8_t b)
{
    // Taking away at most a stops at 0: 50 - 80 becomes 50 - 50.
    return a - std::min(a, b);
}

uint8_t exclusive_or(uint8_t a, uint8_t b)
{
    return (a != 0) != (b != 0);
}

// `length` counts bytes, not pixels. `out` may be the same row as `a` or `b`, so `__restrict`
// would be wrong here.
template <auto rule>
void combine_rows(Source first, Source second, Target to, ptrdiff_t length)
{
    for (int32_t y = 0; y < to.height; ++y) {
        const uint8_t* a = first.row(y);
        const uint8_t* b = second.row(y);
        uint8_t* out = to.row(y);
        for (ptrdiff_t i = 0; i < length; ++i)
            out[i] = rule(a[i], b[i]);
    }
}

void average_rows(Operands operands, Target to, uint32_t* __restrict sums, ptrdiff_t length)
{
    const double count = operands.size();
    for (int32_t y = 0; y < to.height; ++y) {
        std::fill_n(sums, length, 0);
        for (const imgarea& operand : operands) {
            const uint8_t* in = Source(operand.dscr, *operand.rect).row(y);
            for (ptrdiff_t i = 0; i < length; ++i)
                sums[i] += in[i];
        }
        // The line is written only once all operands are summed, so one that shares these very
        // pixels has been read unchanged.
        uint8_t* out = to.row(y);
        for (ptrdiff_t i = 0; i < length; ++i)
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, and lround does not vectorise
            out[i] = static_cast<uint8_t>(sums[i] / count + 0.5);
    }
}

bool all_of_kind(imgspec kind, const imgarea* dst, const imgarea* src, Operands operands)
{
    const auto fits = [&](const imgarea& area) { return area.dscr->spec == kind; };
    return fits(*dst) && fits(*src) && std::ranges::all_of(operands, fits);
}

lrect rect_of(const imgarea& area)
{
    return area_given(area.dscr, area.rect);
}

bool same_size(const lrect& a, const lrect& b)
{
    // In 64 bits, because the difference of two 32-bit edges can overflow 32.
    return int64_t{a.right} - a.left == int64_t{b.right} - b.left &&
           int64_t{a.bottom} - a.top == int64_t{b.bottom} - b.top;
}

/// What of an area lies inside its image, counted from the area's own corner.
Rect<int64_t> usable_part(const imgarea& area)
{
    // An area from -10 to 90 on an image 50 wide has 0 to 50 inside, which is 10 to 60 from its
    // own corner.
    const lrect given = rect_of(area);
    const lrect inside = area_clipped(area.dscr, area.rect);
    const int64_t x = given.left;
    const int64_t y = given.top;
    return {inside.left - x, inside.top - y, inside.right - x, inside.bottom - y};
}

// Parts counted from their own corners can be intersected directly. Without overlap, left >= right
// or top >= bottom, which the caller must test before it makes windows.
Rect<int64_t> common_part(std::initializer_list<imgarea> areas)
{
    Rect<int64_t> common{0, 0, INT64_MAX, INT64_MAX};
    for (const imgarea& area : areas) {
        const Rect<int64_t> part = usable_part(area);
        common = {std::max(common.left, part.left), std::max(common.top, part.top),
                  std::min(common.right, part.right), std::min(common.bottom, part.bottom)};
    }
    return common;
}

template <class Window>
Window window_on(const imgarea& area, const Rect<int64_t>& part)
{
    // A part that is not empty lies inside each image it came from, so the sums fit 32 bits again.
    const lrect given = rect_of(area);
    const auto at = [](int64_t value) { return static_cast<int32_t>(value); };
    return {area.dscr, lrect{at(given.left + part.left), at(given.top + part.top),
                             at(given.left + part.right), at(given.top + part.bottom)}};
}

template <imgspec kind, auto rule>
int combine(img2mop*, imgarea* dst, imgarea* src, imgarea* operands, uint32_t n)
{
    if (n != 2 || !all_of_kind(kind, dst, src, {operands, n}))
        return -1;
    const imgarea& a = operands[0];
    const imgarea& b = operands[1];
    if (!same_size(rect_of(*src), rect_of(a)) || !same_size(rect_of(*src), rect_of(b)))
        return -1;

    // The destination's size is not compared with the others; a smaller rectangle just cuts the
    // part down.
    const Rect<int64_t> part = common_part({*dst, *src, a, b});
    if (part.left >= part.right || part.top >= part.bottom)
        return 0;
    // The kind doubles as the number of bytes in a pixel.
    vectorised<combine_rows<rule>>(window_on<Source>(a, part), window_on<Source>(b, part),
                                   window_on<Target>(*dst, part), (part.right - part.left) * kind);
    return 0;
}

int average(rgbmidop* self, imgarea* dst, imgarea* src, imgarea* first_operand, uint32_t n)
{
    const Operands operands(first_operand, n);
    if (n < 1 || !all_of_kind(imgspec_colour, dst, src, operands))
        return -1;

    const Target to = fit_windows(src->dscr, src->rect, dst->dscr, dst->rect).to;
    // `average_rows` dereferences each operand's rectangle and does not clip it, so a null or
    // overhanging one must be stopped here.
    const auto usable = [&](const imgarea& operand) {
        const lrect whole = area_whole(operand.dscr);
        return operand.rect && same_size(*operand.rect, to.rect) && lrect_subrect(&whole, operand.rect);
    };
    const ptrdiff_t length = ptrdiff_t{to.width} * imgspec_colour;
    if (!std::ranges::all_of(operands, usable) || vect_resize(&self->acc, length) < 0)
        return -1;
    vectorised<average_rows>(operands, to, self->acc.data, length);
    return 0;
}

} // namespace

VEK_OPERATOR(bwaddop, img2mop, .exec = combine<imgspec_grey, add>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbaddop, img2mop, .exec = combine<imgspec_colour, add>, .outspec = imgspec_colour);
VEK_OPERATOR(bwsubop, img2mop, .exec = combine<imgspec_grey, subtract>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbsubop, img2mop, .exec = combine<imgspec_colour, subtract>, .outspec = imgspec_colour);
VEK_OPERATOR(bwexorop, img2mop, .exec = combine<imgspec_grey, exclusive_or>, .outspec = imgspec_grey);
VEK_OPERATOR(
    rgbmidop, img2mop, .exec = adapt<average>, .outspec = imgspec_colour,
    .teardown = [](rgbmidop* self) { vect_term(&self->acc); });

} // namespace vek
