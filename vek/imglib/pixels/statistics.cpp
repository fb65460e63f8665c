#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/statistics.h>

#include <array>

namespace vek {

namespace {

template <class Sum>
struct Sums {
    Sum values;
    Sum squares;
};

template <class Sum, imgspec kind>
using ChannelSums = std::array<Sums<Sum>, kind>;

enum class Squares { without, with };

/// So many squares fit a signed 32-bit sum, which is what the multiply-and-add instructions make.
constexpr ptrdiff_t summable_run = 1 << 15;

template <imgspec kind, Squares squares>
ChannelSums<int32_t, kind> sum_run(const uint8_t* in, ptrdiff_t length)
{
    ChannelSums<int32_t, kind> sums{};
    for (ptrdiff_t x = 0; x < length; ++x)
        for (int channel = 0; channel < kind; ++channel) {
            const int16_t value = in[kind * x + channel];
            sums[channel].values += value;
            if constexpr (squares == Squares::with)
                sums[channel].squares += value * value;
        }
    return sums;
}

template <imgspec kind, Squares squares>
ChannelSums<uint64_t, kind> sum_rows(Source area)
{
    ChannelSums<uint64_t, kind> totals{};
    for (int32_t y = 0; y < area.height; ++y)
        for_each_run(area.width, summable_run, [&](ptrdiff_t first, ptrdiff_t count) {
            const auto sums = sum_run<kind, squares>(area.row(y) + kind * first, count);
            for (int channel = 0; channel < kind; ++channel) {
                totals[channel].values += sums[channel].values;
                totals[channel].squares += sums[channel].squares;
            }
        });
    return totals;
}

template <imgspec kind>
bool has_clipped_pixel(Source area)
{
    const auto at_limit = [](uint8_t value) { return value == 0 || value == channel_max; };
    // A line is scanned to its end, because a loop with an early exit is not vectorised.
    uint8_t found = 0;
    for (int32_t y = 0; y < area.height && !found; ++y) {
        const uint8_t* in = area.row(y);
        for (ptrdiff_t x = 0; x < area.width; ++x) {
            uint8_t clipped = 1;
            for (int channel = 0; channel < kind; ++channel)
                clipped &= at_limit(in[kind * x + channel]);
            found |= clipped;
        }
    }
    return found;
}

uint32_t pixel_count(const Source& area)
{
    return uint32_t(area.width) * area.height;
}

template <class Op, Squares squares>
void sum_grey(Op* self, Source area)
{
    const auto [grey] = vectorised<sum_rows<imgspec_grey, squares>>(area);
    self->count = pixel_count(area);
    self->sum = grey.values;
    if constexpr (squares == Squares::with)
        self->sumsq = grey.squares;
}

template <class Op, Squares squares>
void sum_colour(Op* self, Source area)
{
    const auto [blue, green, red] = vectorised<sum_rows<imgspec_colour, squares>>(area);
    self->count = pixel_count(area);
    self->sumred = red.values;
    self->sumgreen = green.values;
    self->sumblue = blue.values;
    if constexpr (squares == Squares::with) {
        self->sumsqred = red.squares;
        self->sumsqgreen = green.squares;
        self->sumsqblue = blue.squares;
    }
}

void average_colour(rgbavrgop* self, Source area)
{
    const auto [blue, green, red] = vectorised<sum_rows<imgspec_colour, Squares::without>>(area);
    const uint32_t count = std::max(pixel_count(area), 1U);
    const auto mean = [count](auto sum) { return static_cast<uint8_t>(sum / count); };
    self->meancolor = rgb24{mean(blue.values), mean(green.values), mean(red.values)};
    self->meanred = static_cast<double>(red.values) / count;
    self->meangreen = static_cast<double>(green.values) / count;
    self->meanblue = static_cast<double>(blue.values) / count;
}

template <class Op, imgspec kind>
void find_clipping(Op* self, Source area)
{
    self->clipped = vectorised<has_clipped_pixel<kind>>(area);
}

template <class Op, Squares squares>
constexpr auto grey_sums = adapt<measurement<Op, imgspec_grey, sum_grey<Op, squares>>>;

template <class Op, Squares squares>
constexpr auto colour_sums = adapt<measurement<Op, imgspec_colour, sum_colour<Op, squares>>>;

template <class Op, imgspec kind>
constexpr auto clipping = adapt<measurement<Op, kind, find_clipping<Op, kind>>>;

} // namespace

VEK_OPERATOR(bwstatop, img1op, .exec = grey_sums<bwstatop, Squares::without>);
VEK_OPERATOR(rgbstatop, img1op, .exec = colour_sums<rgbstatop, Squares::without>);
VEK_OPERATOR(bwstat2op, img1op, .exec = grey_sums<bwstat2op, Squares::with>);
VEK_OPERATOR(rgbstat2op, img1op, .exec = colour_sums<rgbstat2op, Squares::with>);
VEK_OPERATOR(rgbavrgop, img1op, .exec = adapt<measurement<rgbavrgop, imgspec_colour, average_colour>>);
VEK_OPERATOR(bwclipop, img1op, .exec = clipping<bwclipop, imgspec_grey>);
VEK_OPERATOR(rgbclipop, img1op, .exec = clipping<rgbclipop, imgspec_colour>);

} // namespace vek
