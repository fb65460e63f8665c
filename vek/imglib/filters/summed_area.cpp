/*
 * Builds tables in which an entry is the sum of the pixels, or of their squares, above and to the
 * left of it, and reads box means back out of such a table. build_table goes down the rows and
 * hands each to running_sum as a TableLine, which adds the finished row above. read_means takes
 * four entries per pixel through mean_row, so its cost does not depend on the box size. Entries
 * are 32 bits wide and wrap round.
 */
#include <vek/imglib/filters/running_sum.h>
#include <vek/imglib/filters/summed_area.h>

#include <algorithm>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

namespace {

enum class Summed { values, squares };

// The row is counted from the top of the image, not of the window, so callers add the window's own
// offset.
uint32_t* entries(const imgdscr* table, ptrdiff_t y)
{
    return reinterpret_cast<uint32_t*>(table->lines[y]);
}

// The compiler widens a vector of bytes one lane at a time.
#ifdef __x86_64__
[[VEK_AVX512]] void widen_bytes(const uint8_t* in, Lanes<uint32_t, 64>& out)
{
    // Exactly 16 bytes are read, one for each lane, and the full mask keeps all lanes.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    out = reinterpret_cast<Lanes<uint32_t, 64>>(_mm512_maskz_cvtepu8_epi32(UINT16_MAX, bytes));
}

[[VEK_AVX2]] void widen_bytes(const uint8_t* in, Lanes<uint32_t, 32>& out)
{
    // Loads only the 8 bytes that fill the lanes, so nothing past the vector's own pixels is read.
    out = reinterpret_cast<Lanes<uint32_t, 32>>(_mm256_cvtepu8_epi32(_mm_loadu_si64(in)));
}
#endif

// Serves the other vector sizes; where an overload above fits, it is preferred to the template.
template <class Vector>
void widen_bytes(const uint8_t* in, Vector& out)
{
    uint32_t words[sizeof out / sizeof(uint32_t)];
    std::copy_n(in, std::size(words), words);
    std::memcpy(&out, words, sizeof out);
}

/// One row of a table: the running sum of a source line, on top of `start` and the row above.
template <Summed summed>
struct TableLine {
    const uint8_t* in;
    const uint32_t* above;
    uint32_t* out;
    // For squares, the sum of this row left of the window is recovered from the table: entries of
    // 50 here and 20 above mean that the row has brought 30 so far. This reads out[-1] when the
    // line is made, so that entry must be written before.
    uint32_t start = summed == Summed::squares ? out[-1] - above[-1] : 0;

    uint32_t term(ptrdiff_t x) const { return summed == Summed::squares ? in[x] * in[x] : in[x]; }
    void put(ptrdiff_t x, uint32_t sum) const { out[x] = start + sum + above[x]; }

    template <class Vector>
    void load(ptrdiff_t x, Vector& terms) const
    {
        widen_bytes(in + x, terms);
        if (summed == Summed::squares)
            terms *= terms;
    }

    template <class Vector>
    void store(ptrdiff_t x, const Vector& sums) const
    {
        Vector totals;
        // The copies allow any alignment, as a line may start at any column.
        std::memcpy(&totals, above + x, sizeof totals);
        totals += start + sums;
        std::memcpy(out + x, &totals, sizeof totals);
    }
};

template <Summed summed>
int build_table(img2op*, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != imgspec_grey || dst->spec != imgspec_word)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    if (to.empty())
        return 0;

    // Row 0 and column 0 are zero. Every other entry takes in the pixel diagonally before its own.
    const lrect inner{std::max(to.rect.left, 1), std::max(to.rect.top, 1), to.rect.right, to.rect.bottom};
    // The source column for the first entry to be summed. If both windows start at 0, that entry
    // is in column 1 and takes pixel 0; if both start at 5, it is in column 5 and takes pixel 4,
    // just outside the source window.
    const int32_t left = from.rect.left + (inner.left - to.rect.left) - 1;
    const int32_t top = from.rect.top + (inner.top - to.rect.top) - 1;
    // A window whose first entry would need a pixel before the image is refused before anything is
    // written.
    if (!area_empty(inner) && (left < 0 || top < 0))
        return -1;

    if (to.rect.top == 0)
        std::fill_n(entries(dst, 0) + to.rect.left, to.width, 0);
    // The order from the top matters, since each row adds the one above. For a window that starts
    // lower down, the row above it must already hold its sums.
    for (int32_t y = inner.top; y < inner.bottom; ++y) {
        // Must come before the TableLine, which may read this entry as out[-1].
        if (to.rect.left == 0)
            entries(dst, y)[0] = 0;
        if (!area_empty(inner))
            running_sum<1>(TableLine<summed>{src->lines[top + (y - inner.top)] + left,
                                             entries(dst, y - 1) + inner.left, entries(dst, y) + inner.left},
                           inner.right - inner.left);
    }
    return 0;
}

/// A double divides 32-bit numbers as integers would.
void mean_row(const uint32_t* upper, const uint32_t* lower, ptrdiff_t side, double divisor,
              uint8_t* __restrict out, ptrdiff_t count)
{
    for (ptrdiff_t x = 0; x < count; ++x) {
        // The strip above and the strip to the left are taken off, and their common corner,
        // removed twice, is put back: 90 - 30 - 40 + 10 = 30. Steps may wrap round, but the result
        // is right as long as the box's own sum fits 32 bits.
        const uint32_t sum = lower[x + side] - lower[x] - upper[x + side] + upper[x];
        out[x] = static_cast<uint32_t>(sum / divisor);
    }
}

int read_means(satmaskop* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (self->width <= 0 || self->height <= 0 || src->spec != imgspec_word || dst->spec != imgspec_grey)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    const int32_t side = self->width;
    // Entries lie one further on than their pixels, hence the 1. For a side of 3 the margin is 2:
    // output row 2 takes table rows 0 and 3, which enclose pixel rows 0 to 2.
    const int32_t margin = side / 2 + 1;
    const double divisor = static_cast<double>(side) * self->height;

    for (int32_t y = 0; y < to.height; ++y) {
        // Pixels whose box does not fit in the window keep this 0; mean_row overwrites only the
        // middle.
        std::fill_n(to.row(y), to.width, 0);
        const int32_t upper = y - margin;
        if (side < to.width && upper >= 0 && upper < to.height - side)
            vectorised<mean_row>(entries(src, from.rect.top + upper) + from.rect.left,
                                 entries(src, from.rect.top + upper + side) + from.rect.left, side, divisor,
                                 to.row(y) + margin, to.width - side);
    }
    return 0;
}

} // namespace

VEK_OPERATOR(satop, img2op, .exec = build_table<Summed::values>, .outspec = imgspec_word);
VEK_OPERATOR(sat2op, img2op, .exec = build_table<Summed::squares>, .outspec = imgspec_word);
// read_means needs the box size from its own operator type, so it goes through adapt, while
// build_table takes a plain img2op.
VEK_OPERATOR(satmaskop, img2op, .exec = adapt<read_means>, .outspec = imgspec_grey);

} // namespace vek
