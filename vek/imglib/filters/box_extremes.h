// The minimum and maximum kernel: for every pixel of an area, the extreme of its box, row after row.
//
// The box is cut at a bounding rectangle, and each channel is taken alone. Nothing depends on the picture's
// content. A box of three or five pixels across and up to five lines is taken in one pass over each row,
// with nothing in memory between: each vector holds the extremes down the columns, and takes its neighbours
// along the row from the lanes of the vectors on either side. Lines above and below the bound repeat the
// nearest, which leaves every extreme as it was.
//
// Any other box goes through two passes. Down the columns, a box of a few lines is taken in one pass over
// them; the lines of a taller one are a queue made of two stacks, which costs three comparisons per byte for
// any height. Along the row, each pass makes the span four times as long, and the last up to five times, so
// that three passes serve a width of 80.
#pragma once

#include <vek/imglib/filters/box_filter.h>
#include <vek/imglib/simd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vek {

/// `keep` does for vectors what `of` does for bytes, in place.
struct Largest {
    static constexpr uint8_t neutral = 0;
    static uint8_t of(uint8_t a, uint8_t b) { return std::max(a, b); }
    template <class Vector>
    static void keep(Vector& extreme, const Vector& other)
    {
        extreme = extreme > other ? extreme : other;
    }
};

struct Smallest {
    static constexpr uint8_t neutral = UINT8_MAX;
    static uint8_t of(uint8_t a, uint8_t b) { return std::min(a, b); }
    template <class Vector>
    static void keep(Vector& extreme, const Vector& other)
    {
        extreme = extreme < other ? extreme : other;
    }
};

template <class Extreme>
class BoxExtremes {
public:
    /// `bound` holds the area and lies inside the image.
    BoxExtremes(const Boxes& boxes, const lrect& bound, Scratch& scratch)
        : boxes_(cut_reach(boxes, bound)), from_(boxes.img, boxes.covered(bound)), channels_(boxes.img->spec),
          count_(from_.width * channels_), pitch_(whole_vectors(count_)), y_(boxes.area.top - from_.rect.top)
    {
        // The passes run over whole vectors, and each may read that much past the end of the one before.
        const ptrdiff_t length = whole_vectors(row_length(1)) + longest_vector;
        if (!direct()) {
            older_ = scratch.take<uint8_t>(pitch_ * std::min<int64_t>(boxes_.reach.height(), from_.height));
            newer_ = scratch.take<uint8_t>(pitch_);
        }
        columns_ = scratch.take<uint8_t>(3 * length);
        spans_ = {columns_ + length, columns_ + 2 * length};
        std::fill_n(columns_, 3 * length, Extreme::neutral);
    }

    /// Writes the extremes of the area's next row, from the top.
    void next_row(uint8_t* out)
    {
        slide_columns();
        ++y_;
        const uint8_t* in = columns_;
        int64_t span = 1;
        for (; span * most_parts < boxes_.reach.width(); span *= growth) {
            widen(in, span, spans_[0], span * growth, whole_vectors(row_length(span * growth)));
            in = spans_[0];
            std::swap(spans_[0], spans_[1]);
        }
        widen(in, span, out, boxes_.reach.width(), boxes_.width() * channels_);
    }

private:
    static constexpr int growth = 4;

    /// The most lines or spans that a pass takes at once. A queue costs more for a box of fewer lines.
    static constexpr int most_parts = 5; // as many as extremes_of() names

    /// Where the lines or spans of a pass begin. The unused ones repeat the last.
    using Parts = std::array<const uint8_t*, most_parts>;

    static Boxes cut_reach(Boxes boxes, const lrect& bound)
    {
        const int64_t width = bound.right - bound.left;
        const int64_t height = bound.bottom - bound.top;
        const Reach& reach = boxes.reach;
        boxes.reach = {std::min(reach.left, width), std::min(reach.up, height), std::min(reach.right, width),
                       std::min(reach.down, height)};
        return boxes;
    }

    static void of_two(const uint8_t* a, const uint8_t* b, uint8_t* __restrict out, ptrdiff_t count)
    {
        for (ptrdiff_t i = 0; i < count; ++i)
            out[i] = Extreme::of(a[i], b[i]);
    }

    static void enter(const uint8_t* line, uint8_t* __restrict newer, const uint8_t* older,
                      uint8_t* __restrict out, ptrdiff_t count)
    {
        for (ptrdiff_t i = 0; i < count; ++i) {
            newer[i] = Extreme::of(newer[i], line[i]);
            out[i] = Extreme::of(newer[i], older[i]);
        }
    }

    template <int parts>
    static void of_parts(Parts in, uint8_t* __restrict out, ptrdiff_t count)
    {
        for (ptrdiff_t i = 0; i < count; ++i) {
            uint8_t extreme = in[0][i];
            for (int k = 1; k < parts; ++k)
                extreme = Extreme::of(extreme, in[k][i]);
            out[i] = extreme;
        }
    }

    /// Takes only the parts up to the first repeat, with a loop for their number.
    static void extremes_of(const Parts& in, uint8_t* out, ptrdiff_t count)
    {
        int parts = 1;
        while (parts < most_parts && in[parts] != in[parts - 1])
            ++parts;
        switch (parts) {
        case 1: return vectorised<of_parts<1>>(in, out, count);
        case 2: return vectorised<of_parts<2>>(in, out, count);
        case 3: return vectorised<of_parts<3>>(in, out, count);
        case 4: return vectorised<of_parts<4>>(in, out, count);
        default: return vectorised<of_parts<most_parts>>(in, out, count);
        }
    }

    bool direct() const { return boxes_.reach.height() <= most_parts; }

    /// The bytes in a row of extremes over `span` columns each.
    ptrdiff_t row_length(int64_t span) const
    {
        return (boxes_.width() + boxes_.reach.width() - span) * channels_;
    }

    /// From extremes over `span` columns to those over `wider`. The spans may overlap.
    void widen(const uint8_t* in, int64_t span, uint8_t* out, int64_t wider, ptrdiff_t count) const
    {
        Parts parts;
        for (int k = 0; k < most_parts; ++k)
            parts[k] = in + std::min(k * span, wider - span) * channels_;
        extremes_of(parts, out, count);
    }

    /// The extremes of the lines from `y` up to the split.
    uint8_t* older_from(int64_t y) const { return older_ + (split_ - 1 - y) * pitch_; }

    void restack(int64_t top, int64_t bottom)
    {
        split_ = bottom + 1;
        std::copy_n(from_.row(bottom), count_, older_from(bottom));
        for (int64_t y = bottom - 1; y >= top; --y)
            vectorised<of_two>(from_.row(y), older_from(y + 1), older_from(y), count_);
        std::fill_n(newer_, count_, Extreme::neutral);
    }

    void slide_columns()
    {
        const int64_t top = std::max<int64_t>(y_ - boxes_.reach.up, 0);
        const int64_t bottom = std::min<int64_t>(y_ + boxes_.reach.down, from_.height - 1);
        const int64_t outside = from_.rect.left - (boxes_.area.left - boxes_.reach.left);
        uint8_t* out = columns_ + outside * channels_;
        if (direct()) {
            Parts lines;
            for (int k = 0; k < most_parts; ++k)
                lines[k] = from_.row(std::min(top + k, bottom));
            extremes_of(lines, out, count_);
            return;
        }
        if (top >= split_)
            restack(top, bottom);
        vectorised<enter>(from_.row(bottom), newer_, older_from(top), out, count_);
    }

    Boxes boxes_;
    Source from_; ///< all that some box covers; lines are counted from its top
    ptrdiff_t channels_;
    ptrdiff_t count_;
    ptrdiff_t pitch_;
    int64_t y_;
    int64_t split_ = 0; ///< the first line that is not in `older_`
    uint8_t* older_ = nullptr;
    uint8_t* newer_ = nullptr; ///< the extremes of the lines from the split on
    uint8_t* columns_;
    std::array<uint8_t*, 2> spans_;
};

/// The extremes of boxes that reach as far on either side, by 1 to `most_reach` pixels, and are at most
/// `most_lines` high, in one pass over each row. A vector holds the extremes down the columns; the neighbours
/// it needs along the row are its lanes shifted in from the vectors before and after it. Where these lie past
/// the ends of the area, only the few bytes that the shifts take in are gathered, one by one.
template <class Extreme>
class NearExtremes {
public:
    static constexpr int most_reach = 2;
    static constexpr int most_lines = 5;

    static bool serves(const Reach& reach)
    {
        return reach.left == reach.right && reach.left >= 1 && reach.left <= most_reach &&
               reach.height() <= most_lines;
    }

    /// Writes the extremes of all the area's rows; `bound` holds the area and lies inside the image.
    static void write(const Boxes& boxes, const lrect& bound, const Target& to)
    {
        const ptrdiff_t channels = boxes.img->spec;
        const Plan plan{.pixels = boxes.img->pixels,
                        .pitch = boxes.img->pitch,
                        .base = boxes.area.left * channels,
                        .count = boxes.width() * channels,
                        .low = bound.left * channels,
                        .high = bound.right * channels,
                        .top = boxes.area.top - boxes.reach.up,
                        .first_line = bound.top,
                        .last_line = bound.bottom - 1,
                        .lines = boxes.reach.height(),
                        .out = to.origin,
                        .out_pitch = to.pitch,
                        .rows = to.height};
        const bool tall = plan.lines > 3;
        const bool wide = boxes.reach.left > 1;
        if (channels == 1)
            return by_size<1>(plan, tall, wide);
        return by_size<3>(plan, tall, wide);
    }

private:
    struct Plan {
        uint8_t* pixels;
        ptrdiff_t pitch;
        ptrdiff_t base;  ///< where in a line the area begins
        ptrdiff_t count; ///< bytes in a row of the area
        ptrdiff_t low;   ///< the bound, in bytes of a line
        ptrdiff_t high;
        int64_t top; ///< the first line of the first box, which may lie outside the bound
        int64_t first_line;
        int64_t last_line;
        int64_t lines; ///< in a box
        uint8_t* out;
        ptrdiff_t out_pitch;
        int64_t rows;
    };

    template <int channels>
    static void by_size(const Plan& plan, bool tall, bool wide)
    {
        if (tall)
            return wide ? vectorised_lanes<Rows<most_lines, 2, channels>>(plan)
                        : vectorised_lanes<Rows<most_lines, 1, channels>>(plan);
        return wide ? vectorised_lanes<Rows<3, 2, channels>>(plan)
                    : vectorised_lanes<Rows<3, 1, channels>>(plan);
    }

    /// `slots` lines, of which the unused repeat the last, and a reach of `reach` pixels on either side.
    template <int slots, int reach, int channels>
    struct Rows {
        static constexpr int shifted = reach * channels; ///< the most bytes taken in from a neighbour

        using Lines = std::array<const uint8_t*, slots>;

        /// The extreme down the lines at byte `x` of the area.
        static uint8_t down(const Lines& lines, ptrdiff_t x)
        {
            uint8_t extreme = lines[0][x];
#pragma GCC unroll 8
            for (int k = 1; k < slots; ++k)
                extreme = Extreme::of(extreme, lines[k][x]);
            return extreme;
        }

        template <class Vector>
        static void down(const Lines& lines, ptrdiff_t x, Vector& extreme)
        {
            std::memcpy(&extreme, lines[0] + x, sizeof(Vector));
#pragma GCC unroll 8
            for (int k = 1; k < slots; ++k) {
                Vector next;
                std::memcpy(&next, lines[k] + x, sizeof(Vector));
                Extreme::keep(extreme, next);
            }
        }

        /// The vector from byte `x` on, where only its first or last `shifted` bytes are wanted.
        template <class Vector>
        static void gathered(const Plan& plan, const Lines& lines, ptrdiff_t x, bool first, Vector& out)
        {
            constexpr int bytes = sizeof(Vector);
            uint8_t values[bytes];
            std::memset(values, Extreme::neutral, bytes);
            for (int k = 0; k < shifted; ++k) {
                const int i = first ? k : bytes - shifted + k;
                const ptrdiff_t at = plan.base + x + i;
                if (at >= plan.low && at < plan.high)
                    values[i] = down(lines, x + i);
            }
            std::memcpy(&out, values, bytes);
        }

        template <int distance, class Vector, size_t... lane>
        static void keep_shifted(Vector& extreme, const Vector& before, const Vector& middle,
                                 const Vector& after, std::index_sequence<lane...>)
        {
            constexpr size_t size = sizeof...(lane);
#ifdef __SSE2__
            if constexpr (size == 16) {
                // Without a byte shuffle, as in the narrowest vectors, whole-vector shifts do it in three
                // steps.
                const auto lanes = [](__m128i bytes) { return std::bit_cast<Vector>(bytes); };
                const auto low = std::bit_cast<__m128i>(before);
                const auto mid = std::bit_cast<__m128i>(middle);
                const auto high = std::bit_cast<__m128i>(after);
                Extreme::keep(extreme, lanes(_mm_or_si128(_mm_slli_si128(mid, distance),
                                                          _mm_srli_si128(low, 16 - distance))));
                Extreme::keep(extreme, lanes(_mm_or_si128(_mm_srli_si128(mid, distance),
                                                          _mm_slli_si128(high, 16 - distance))));
                return;
            }
#endif
            Extreme::keep(extreme, __builtin_shufflevector(before, middle, (lane + size - distance)...));
            Extreme::keep(extreme, __builtin_shufflevector(middle, after, (lane + distance)...));
        }

        /// Writes the extremes of the vector `middle`, which begins at byte `x`.
        template <class Vector>
        static void put(const Vector& before, const Vector& middle, const Vector& after, uint8_t* out)
        {
            constexpr auto lanes = std::make_index_sequence<sizeof(Vector)>{};
            Vector extreme = middle;
            keep_shifted<channels>(extreme, before, middle, after, lanes);
            if constexpr (reach > 1)
                keep_shifted<2 * channels>(extreme, before, middle, after, lanes);
            std::memcpy(out, &extreme, sizeof(Vector));
        }

        /// A row narrower than a vector, byte by byte.
        static void put_narrow(const Plan& plan, const Lines& lines, uint8_t* out)
        {
            for (ptrdiff_t x = 0; x < plan.count; ++x) {
                uint8_t extreme = down(lines, x);
                for (ptrdiff_t d = -shifted; d <= shifted; d += channels) {
                    const ptrdiff_t at = plan.base + x + d;
                    if (at >= plan.low && at < plan.high)
                        extreme = Extreme::of(extreme, down(lines, x + d));
                }
                out[x] = extreme;
            }
        }

        template <int bytes>
        static void run(Plan plan)
        {
            using Vector = Lanes<uint8_t, bytes>;
            const ptrdiff_t count = plan.count;
            for (int64_t y = 0; y < plan.rows; ++y) {
                Lines lines;
                for (int k = 0; k < slots; ++k) {
                    const int64_t line = plan.top + y + std::min<int64_t>(k, plan.lines - 1);
                    lines[k] = plan.pixels + std::clamp(line, plan.first_line, plan.last_line) * plan.pitch +
                               plan.base;
                }
                uint8_t* out = plan.out + y * plan.out_pitch;
                if (count < bytes) {
                    put_narrow(plan, lines, out);
                    continue;
                }
                Vector before;
                Vector middle;
                Vector after;
                gathered(plan, lines, -bytes, false, before);
                down(lines, 0, middle);
                ptrdiff_t x = 0;
                for (; x + 2 * bytes <= count; x += bytes) {
                    down(lines, x + bytes, after);
                    put(before, middle, after, out + x);
                    before = middle;
                    middle = after;
                }
                // From `x` on there are at least one and less than two vectors' worth, the last of which
                // ends with the row.
                gathered(plan, lines, x + bytes, true, after);
                put(before, middle, after, out + x);
                if (x + bytes < count) {
                    x = count - bytes;
                    if (x >= bytes)
                        down(lines, x - bytes, before);
                    else
                        gathered(plan, lines, x - bytes, false, before);
                    down(lines, x, middle);
                    gathered(plan, lines, count, true, after);
                    put(before, middle, after, out + x);
                }
            }
        }
    };
};

} // namespace vek
