// The minimum and maximum kernel: for every pixel of an area, the extreme of its box, row after row.
//
// The box is cut at a bounding rectangle, and each channel is taken alone. Down the columns, a box of a few
// lines is taken in one pass over them; the lines of a taller one are a queue made of two stacks, which costs
// three comparisons per byte for any height. Along the row, each pass makes the span four times as long, and
// the last up to five times, so that three passes serve a width of 80. Nothing depends on the picture's
// content.
#pragma once

#include <vek/imglib/filters/box_filter.h>
#include <vek/imglib/simd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vek {

struct Largest {
    static constexpr uint8_t neutral = 0;
    static uint8_t of(uint8_t a, uint8_t b) { return std::max(a, b); }
};

struct Smallest {
    static constexpr uint8_t neutral = UINT8_MAX;
    static uint8_t of(uint8_t a, uint8_t b) { return std::min(a, b); }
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

} // namespace vek
