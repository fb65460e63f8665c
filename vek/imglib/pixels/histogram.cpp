#include <vek/imglib/pixels/histogram.h>
#include <vek/imglib/pixels/rows.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>

namespace vek {

namespace {

/// Neighbouring pixels tend to be equal, and each increment of one counter waits for the one before. So
/// two sets of tables take turns, and are added up at the end. The bytes are read eight at a time and taken
/// apart in a register, which leaves the load units to the counters.
template <imgspec kind>
void count_values(Source area, std::array<uint32_t*, kind> histograms)
{
    constexpr ptrdiff_t tables = 2 * kind;
    constexpr ptrdiff_t word = sizeof(uint64_t);
    constexpr ptrdiff_t group = std::lcm(word, tables); ///< whole words, each table as often
    // The spare entries keep equal values of different tables out of one cache set.
    constexpr int spare = 16;
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    uint32_t counts[tables][channel_values + spare] = {};

    const ptrdiff_t length = ptrdiff_t{area.width} * kind;
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = area.row(y);
        ptrdiff_t i = 0;
        for (; i + group <= length; i += group) {
#pragma GCC unroll 8
            for (ptrdiff_t at = 0; at < group; at += word) {
                uint64_t bytes;
                std::memcpy(&bytes, in + i + at, word);
#pragma GCC unroll 8
                for (ptrdiff_t b = 0; b < word; ++b)
                    ++counts[(at + b) % tables][(bytes >> (CHAR_BIT * b)) & UINT8_MAX];
            }
        }
        for (; i < length; ++i)
            ++counts[i % tables][in[i]];
    }

    for (uint32_t* histogram : histograms)
        std::fill_n(histogram, channel_values, 0);
    for (ptrdiff_t table = 0; table < tables; ++table)
        for (int value = 0; value < channel_values; ++value)
            histograms[table % kind][value] += counts[table][value];
}

/// The members are the operator's histograms, in the order of the channels.
template <class Op, auto... members>
int make_histograms(Op* self, const imgdscr* img, const lrect* roi)
{
    constexpr imgspec kind = sizeof...(members);
    const Source area(img, area_clipped(img, roi));
    if (img->spec != kind || area.empty())
        return -1;
    count_values<kind>(area, {self->*members...});
    return 0;
}

/// The value of the sample that has `rank` others before it in ascending order. There must be one.
size_t sample_at(std::span<const uint32_t> counts, uint64_t rank)
{
    size_t value = 0;
    while (rank >= counts[value])
        rank -= counts[value++];
    return value;
}

} // namespace

VEK_OPERATOR(bwhistop, img1op, .exec = adapt<make_histograms<bwhistop, &bwhistop::hist>>);
VEK_OPERATOR(
    rgbhistop, img1op,
    .exec =
        adapt<make_histograms<rgbhistop, &rgbhistop::histblue, &rgbhistop::histgreen, &rgbhistop::histred>>);

void bwhistop_clear(bwhistop* self)
{
    std::ranges::fill(self->hist, 0);
}

void rgbhistop_clear(rgbhistop* self)
{
    std::ranges::fill(self->histred, 0);
    std::ranges::fill(self->histgreen, 0);
    std::ranges::fill(self->histblue, 0);
}

void hist_evaluate(const uint32_t* hist, int32_t n, histeval* out)
{
    const std::span counts(hist, std::max(n, 0));
    uint64_t total = 0;
    double sum = 0;
    double sum_of_squares = 0;
    for (size_t value = 0; value < counts.size(); ++value) {
        const double count = counts[value];
        total += counts[value];
        sum += count * value;
        sum_of_squares += count * (value * value);
    }

    *out = {};
    if (total == 0)
        return;
    out->maxcount = std::ranges::max(counts);
    out->mincount = std::ranges::min(counts);
    out->last = sample_at(counts, total - 1);
    out->first = sample_at(counts, 0);
    out->median = (sample_at(counts, (total - 1) / 2) + sample_at(counts, total / 2)) / 2;
    out->mean = sum / total;
    out->meansq = sum_of_squares / total;
    out->stddev = std::sqrt(std::max(out->meansq - out->mean * out->mean, 0.0));
}

} // namespace vek
