#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/statistics.h>

#include <array>
#include <bit>
#include <cstring>

namespace vek {

namespace {

template <class Sum>
struct Sums {
    Sum values;
    Sum squares;
};

template <imgspec kind>
using ChannelSums = std::array<Sums<uint64_t>, kind>;

enum class Squares { without, with };

/// Sums the bytes of an area's lines, channel by channel, in the 16-bit lanes of a vector, with the squares
/// in 32-bit lanes. A compiler widens each byte to 32 bits for such a sum, which costs four times as much.
///
/// A step takes one vector at each of `kind` places, so that every lane of every place always meets the same
/// channel. Each 16-bit lane is split into its two bytes, and a square of 16 bits into its two halves, so
/// that each accumulator's lane holds one byte position. The bytes after the last whole step are added one by
/// one.
template <imgspec kind, Squares squares>
struct SumLanes {
    template <int bytes>
    static ChannelSums<kind> run(Source area)
    {
        using Words = Lanes<uint16_t, bytes>;
        using Pairs = Lanes<uint32_t, bytes>;
        constexpr ptrdiff_t step = ptrdiff_t{kind} * bytes;

        struct Place {
            Words low;
            Words high;
            Pairs squared[4]; ///< by the byte's position in a 32-bit lane
        };
        std::array<Place, kind> places{};
        ChannelSums<kind> totals{};
        int steps = 0;

        // Which of the two bytes of a 16-bit lane `low` takes.
        constexpr int low_byte = std::endian::native == std::endian::little ? 0 : 1;
        const auto empty_places = [&] {
            for (int place = 0; place < kind; ++place) {
                const Place& sums = places[place];
                for (int lane = 0; lane < bytes / 2; ++lane) {
                    const int byte = place * bytes + 2 * lane;
                    totals[(byte + low_byte) % kind].values += sums.low[lane];
                    totals[(byte + 1 - low_byte) % kind].values += sums.high[lane];
                }
                if constexpr (squares == Squares::with)
                    for (int lane = 0; lane < bytes / 4; ++lane)
                        for (int position = 0; position < 4; ++position) {
                            const int byte = place * bytes + 4 * lane + byte_of_square(position);
                            totals[byte % kind].squares += sums.squared[position][lane];
                        }
            }
            places = {};
            steps = 0;
        };

        for (int32_t y = 0; y < area.height; ++y) {
            const uint8_t* in = area.row(y);
            const ptrdiff_t length = ptrdiff_t{area.width} * kind;
            ptrdiff_t x = 0;
            for (; x + step <= length; x += step) {
                if (steps == most_steps)
                    empty_places();
                ++steps;
                for (int place = 0; place < kind; ++place) {
                    Words words;
                    std::memcpy(&words, in + x + place * bytes, bytes);
                    const Words low = words & channel_max;
                    const Words high = words >> 8;
                    Place& sums = places[place];
                    sums.low += low;
                    sums.high += high;
                    if constexpr (squares == Squares::with) {
                        const auto low_squares = (Pairs)(low * low);
                        const auto high_squares = (Pairs)(high * high);
                        sums.squared[0] += low_squares & UINT16_MAX;
                        sums.squared[1] += high_squares & UINT16_MAX;
                        sums.squared[2] += low_squares >> 16;
                        sums.squared[3] += high_squares >> 16;
                    }
                }
            }
            for (; x < length; ++x) {
                const uint32_t value = in[x];
                totals[x % kind].values += value;
                if constexpr (squares == Squares::with)
                    totals[x % kind].squares += value * value;
            }
        }
        empty_places();
        return totals;
    }

private:
    /// So many steps fit a 16-bit lane, each adding at most 255.
    static constexpr int most_steps = UINT16_MAX / channel_max;

    /// Where in a 32-bit lane the byte lies whose square is at `position`: 0 and 2 are the halves of the low
    /// bytes' squares, 1 and 3 of the high bytes'.
    static constexpr int byte_of_square(int position)
    {
        constexpr bool little = std::endian::native == std::endian::little;
        const int word = little ? position / 2 : 1 - position / 2;
        const int byte = little ? position % 2 : 1 - position % 2;
        return 2 * word + byte;
    }
};

template <imgspec kind, Squares squares>
ChannelSums<kind> sum_rows(Source area)
{
    return vectorised_lanes<SumLanes<kind, squares>>(area);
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
    const auto [grey] = sum_rows<imgspec_grey, squares>(area);
    self->count = pixel_count(area);
    self->sum = grey.values;
    if constexpr (squares == Squares::with)
        self->sumsq = grey.squares;
}

template <class Op, Squares squares>
void sum_colour(Op* self, Source area)
{
    const auto [blue, green, red] = sum_rows<imgspec_colour, squares>(area);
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
    const auto [blue, green, red] = sum_rows<imgspec_colour, Squares::without>(area);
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
