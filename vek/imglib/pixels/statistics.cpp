#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/statistics.h>

#include <array>
#include <bit>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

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

#ifdef __x86_64__
// On this processor a grey line has instructions of its own: one adds eight bytes into 64 bits, another
// multiplies 16-bit lanes and adds pairs of the products into 32 bits. The generic lanes below take several
// operations for each. Only those of SSE2 and AVX2 are used, the widest vectors taking two AVX2 halves.

template <int bytes>
using Sums64 = Lanes<uint64_t, bytes>;
template <int bytes>
using Sums32 = Lanes<uint32_t, bytes>;

template <Squares squares>
void add_grey(const uint8_t* in, Sums64<16>& values, Sums32<16>& squared)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    values += reinterpret_cast<Sums64<16>>(_mm_sad_epu8(all, zero));
    if constexpr (squares == Squares::with) {
        const __m128i low = _mm_unpacklo_epi8(all, zero);
        const __m128i high = _mm_unpackhi_epi8(all, zero);
        squared +=
            reinterpret_cast<Sums32<16>>(_mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high)));
    }
}

template <Squares squares>
[[VEK_AVX2]] void add_grey(const uint8_t* in, Sums64<32>& values, Sums32<32>& squared)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    values += reinterpret_cast<Sums64<32>>(_mm256_sad_epu8(all, zero));
    if constexpr (squares == Squares::with) {
        const __m256i low = _mm256_unpacklo_epi8(all, zero);
        const __m256i high = _mm256_unpackhi_epi8(all, zero);
        squared += reinterpret_cast<Sums32<32>>(
            _mm256_add_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high)));
    }
}

/// The sums of the bytes at one place of a step, in 64-bit lanes, and of their squares in 32-bit lanes.
template <int bytes, Squares squares>
struct GreyPart {
    static constexpr int size = bytes;

    Sums64<bytes> values{};
    Sums32<bytes> squared{};

    void add(const uint8_t* in) { add_grey<squares>(in, values, squared); }

    /// Adds the lanes to `totals`, and starts again.
    void drain(Sums<uint64_t>& totals)
    {
        for (int lane = 0; lane < bytes / 8; ++lane)
            totals.values += values[lane];
        for (int lane = 0; lane < bytes / 4; ++lane)
            totals.squares += squared[lane];
        values = Sums64<bytes>{};
        squared = Sums32<bytes>{};
    }
};

/// A step takes `count` vectors, and so many steps fit the 32-bit sums of squares: each adds four squares.
template <class Part, int count>
ChannelSums<1> sum_grey(Source area)
{
    constexpr int most_steps = UINT32_MAX / (4 * channel_max * channel_max);
    constexpr ptrdiff_t step = count * Part::size;
    std::array<Part, count> parts{};
    ChannelSums<1> totals{};
    int steps = 0;
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = area.row(y);
        ptrdiff_t x = 0;
        for (; x + step <= area.width; x += step) {
            if (steps == most_steps) {
                for (Part& part : parts)
                    part.drain(totals[0]);
                steps = 0;
            }
            ++steps;
            for (int k = 0; k < count; ++k)
                parts[k].add(in + x + k * Part::size);
        }
        for (; x < area.width; ++x) {
            const uint32_t value = in[x];
            totals[0].values += value;
            totals[0].squares += value * value;
        }
    }
    for (Part& part : parts)
        part.drain(totals[0]);
    return totals;
}
#endif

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
#ifdef __x86_64__
        if constexpr (kind == imgspec_grey) {
            if constexpr (bytes == 16)
                return sum_grey<GreyPart<16, squares>, 1>(area);
            else
                return sum_grey<GreyPart<32, squares>, bytes / 32>(area);
        } else
#endif
            return sum_lanes<bytes>(area);
    }

private:
    template <int bytes>
    static ChannelSums<kind> sum_lanes(Source area)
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
