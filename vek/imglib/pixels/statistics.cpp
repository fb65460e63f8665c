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
/// channel. A 16-bit lane holds two bytes, and a 32-bit lane two squares; the sums keep them apart by adding
/// the whole lanes, wrapping round, and the upper parts alone, and taking the one from the other at the end.
/// The bytes after the last whole step are added one by one.
template <imgspec kind, Squares squares>
struct SumLanes {
    template <int bytes>
    static ChannelSums<kind> run(Source area)
    {
        using Words = Lanes<uint16_t, bytes>;
        using Pairs = Lanes<uint32_t, bytes>;
        constexpr ptrdiff_t step = ptrdiff_t{kind} * bytes;

        struct Place {
            Words words;
            Words highs;
            Pairs low_squares;
            Pairs low_uppers;
            Pairs high_squares;
            Pairs high_uppers;
        };
        std::array<Place, kind> places{};
        ChannelSums<kind> totals{};
        int steps = 0;

        const auto empty_places = [&] {
            for (int place = 0; place < kind; ++place)
                add_place(places[place], place * bytes, totals);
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
                    const Words highs = words >> 8;
                    Place& sums = places[place];
                    sums.words += words;
                    sums.highs += highs;
                    if constexpr (squares == Squares::with) {
                        const Words lows = words & channel_max;
                        const auto low_squares = (Pairs)(lows * lows);
                        const auto high_squares = (Pairs)(highs * highs);
                        sums.low_squares += low_squares;
                        sums.low_uppers += low_squares >> 16;
                        sums.high_squares += high_squares;
                        sums.high_uppers += high_squares >> 16;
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
    /// Adds the sums of a place that begins `first` bytes into a step.
    template <class Place>
    static void add_place(const Place& sums, int first, ChannelSums<kind>& totals)
    {
        constexpr int bytes = sizeof sums.words;
        for (int lane = 0; lane < bytes / 2; ++lane) {
            const int byte = first + 2 * lane;
            const auto lows = static_cast<uint16_t>(sums.words[lane] - (sums.highs[lane] << 8));
            totals[(byte + low_byte) % kind].values += lows;
            totals[(byte + 1 - low_byte) % kind].values += sums.highs[lane];
        }
        if constexpr (squares == Squares::with)
            for (int lane = 0; lane < bytes / 4; ++lane) {
                add_squares(sums.low_squares[lane], sums.low_uppers[lane], first + 4 * lane + low_byte,
                            totals);
                add_squares(sums.high_squares[lane], sums.high_uppers[lane], first + 4 * lane + 1 - low_byte,
                            totals);
            }
    }

    /// Adds the two squares of a 32-bit lane, whose first byte is `byte`.
    static void add_squares(uint32_t whole, uint32_t upper, int byte, ChannelSums<kind>& totals)
    {
        const auto lower = static_cast<uint32_t>(whole - (upper << 16));
        totals[(byte + 2 * lower_word) % kind].squares += lower;
        totals[(byte + 2 * (1 - lower_word)) % kind].squares += upper;
    }

    /// So many steps fit a 16-bit lane, each adding at most 255; the squares then fit 32 bits.
    static constexpr int most_steps = UINT16_MAX / channel_max;

    static constexpr bool little = std::endian::native == std::endian::little;

    /// Where the low byte of a 16-bit lane lies in memory, and the lower half of a 32-bit lane.
    static constexpr int low_byte = little ? 0 : 1;
    static constexpr int lower_word = little ? 0 : 1;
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
