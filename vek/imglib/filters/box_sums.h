// The sliding-sum engine: for every pixel of an area, the sum of some term over its box, row after row.
//
// Positions outside the image repeat the nearest edge pixel, and each channel is summed alone. The engine
// keeps one sum per column, which gains a line and loses a line at each step; a box is then the difference
// of two running sums along that row. So neither time nor memory grows with the box. Sums wrap round, which
// is harmless as long as the sum over one box fits.
#pragma once

#include <vek/imglib/filters/box_filter.h>
#include <vek/imglib/filters/running_sum.h>

#include <algorithm>

namespace vek {

/// A line of the image with its neighbours, which repeat at the top and the bottom.
struct Lines {
    const uint8_t* above;
    const uint8_t* own;
    const uint8_t* below;
};

/// A term is a function `at` of one byte of a line. It is 0 in the `border` outermost columns of the image,
/// and never beyond `largest` in size.
struct ValueTerm {
    static constexpr int border = 0;
    static constexpr int largest = UINT8_MAX;
    static int32_t at(Lines lines, ptrdiff_t i) { return lines.own[i]; }
};

struct SquareTerm {
    static constexpr int border = 0;
    static constexpr int largest = UINT8_MAX * UINT8_MAX;
    static int32_t at(Lines lines, ptrdiff_t i) { return lines.own[i] * lines.own[i]; }
};

/// The box sums of one row, indexed like its bytes.
template <class Sum, int channels>
struct SumRow {
    using Signed = std::make_signed_t<Sum>;

    const Sum* before;
    const Sum* through;

    Signed operator[](ptrdiff_t i) const { return static_cast<Signed>(through[i] - before[i]); }

    /// The sums of a pixel's channels, added.
    double total(ptrdiff_t x) const
    {
        Signed sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += (*this)[channels * x + c];
        return static_cast<double>(sum);
    }

    /// The squares of those sums, added.
    double total_squared(ptrdiff_t x) const
    {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const auto own = static_cast<double>((*this)[channels * x + c]);
            sum += own * own;
        }
        return sum;
    }
};

template <class Sum, int channels, class Term>
class BoxSums {
public:
    BoxSums(const Boxes& boxes, Scratch& scratch)
        : boxes_(boxes), y_(boxes.area.top), left_(std::min<int64_t>(boxes.reach.left, boxes.img->width)),
          right_(std::min<int64_t>(boxes.reach.right, boxes.img->width)),
          first_(std::max<int64_t>(boxes.area.left - left_, 0)),
          end_(std::min<int64_t>(boxes.area.right + right_, boxes.img->width)),
          lead_(whole_vectors((first_ - (boxes.area.left - left_) + 1) * channels)),
          length_(whole_vectors(index_of(boxes.area.right + right_))),
          columns_(scratch.take<Sum>(2 * length_)), running_(columns_ + length_)
    {
        std::fill_n(columns_, length_, 0);
    }

    /// The sums of the area's next row, from the top. They last until the next call.
    SumRow<Sum, channels> next_row()
    {
        if (y_ == boxes_.area.top)
            sum_columns();
        else
            slide_columns();
        ++y_;
        repeat_edges();
        running_sum<channels>(ColumnLine{columns_, running_}, length_);

        Sum* through = running_ + index_of(boxes_.area.left + right_);
        add_far_edges(through);
        return {running_ + index_of(boxes_.area.left - left_ - 1), through};
    }

private:
    struct ColumnLine {
        const Sum* columns;
        Sum* running;

        Sum term(ptrdiff_t i) const { return columns[i]; }
        void put(ptrdiff_t i, Sum sum) const { running[i] = sum; }
        void load(ptrdiff_t i, auto& terms) const { std::memcpy(&terms, columns + i, sizeof terms); }
        void store(ptrdiff_t i, const auto& sums) const { std::memcpy(running + i, &sums, sizeof sums); }
    };

    static void add_line(Sum* __restrict sums, ptrdiff_t count, Lines lines, Sum times)
    {
        for (ptrdiff_t i = 0; i < count; ++i)
            sums[i] += times * static_cast<Sum>(Term::at(lines, i));
    }

    static void exchange_line(Sum* __restrict sums, ptrdiff_t count, Lines entering, Lines leaving)
    {
        for (ptrdiff_t i = 0; i < count; ++i)
            sums[i] += static_cast<Sum>(Term::at(entering, i) - Term::at(leaving, i));
    }

    ptrdiff_t index_of(int64_t x) const { return lead_ + (x - first_) * channels; }
    int64_t first_summed() const { return std::max<int64_t>(first_, Term::border); }
    int64_t nearest_line(int64_t y) const { return std::clamp<int64_t>(y, 0, boxes_.img->height - 1); }

    Lines lines_at(int64_t y) const
    {
        const auto line = [&](int64_t at) {
            return boxes_.img->lines[nearest_line(at)] + first_summed() * channels;
        };
        y = nearest_line(y);
        return {line(y - 1), line(y), line(y + 1)};
    }

    template <auto kernel>
    void update_columns(auto... arguments)
    {
        const int64_t end = std::min(end_, int64_t{boxes_.img->width} - Term::border);
        vectorised<kernel>(columns_ + index_of(first_summed()), (end - first_summed()) * channels,
                           arguments...);
    }

    void sum_columns()
    {
        const int64_t top = y_ - boxes_.reach.up;
        const int64_t bottom = y_ + boxes_.reach.down;
        const int64_t first = nearest_line(top);
        const int64_t last = nearest_line(bottom);
        for (int64_t y = first; y <= last; ++y) {
            const int64_t repeats = (y == first ? first - top : 0) + (y == last ? bottom - last : 0);
            update_columns<add_line>(lines_at(y), static_cast<Sum>(1 + repeats));
        }
    }

    void slide_columns()
    {
        update_columns<exchange_line>(lines_at(y_ + boxes_.reach.down), lines_at(y_ - boxes_.reach.up - 1));
    }

    void repeat_column(int64_t x, int64_t begin, int64_t end)
    {
        std::array<Sum, channels> sums;
        std::copy_n(columns_ + index_of(x), channels, sums.begin());
        Sum* const stop = columns_ + index_of(end);
        for (Sum* to = columns_ + index_of(begin); to != stop; to += channels)
            std::ranges::copy(sums, to);
    }

    void repeat_edges()
    {
        repeat_column(first_, boxes_.area.left - left_, first_);
        repeat_column(end_ - 1, end_, boxes_.area.right + right_);
    }

    /// Whatever lies more than the image's width away is an edge pixel for every box alike.
    void add_far_edges(Sum* through) const
    {
        const auto far_left = static_cast<Sum>(boxes_.reach.left - left_);
        const auto far_right = static_cast<Sum>(boxes_.reach.right - right_);
        if (far_left == 0 && far_right == 0)
            return;
        const Sum* first = columns_ + index_of(first_);
        const Sum* last = columns_ + index_of(end_ - 1);
        for (ptrdiff_t x = 0; x < boxes_.width(); ++x)
            for (int c = 0; c < channels; ++c)
                through[channels * x + c] += far_left * first[c] + far_right * last[c];
    }

    Boxes boxes_;
    int64_t y_;
    int64_t left_; ///< the reach, but no more than the image is wide
    int64_t right_;
    int64_t first_; ///< the columns of the image that some box covers
    int64_t end_;
    ptrdiff_t lead_; ///< where column `first_` is kept
    ptrdiff_t length_;
    Sum* columns_;
    Sum* running_;
};

/// Calls `run` with a zero of the narrowest type that holds a box of terms up to `largest`, and gives 0.
/// Gives -1 for a box of 2^32 pixels or more, whose sums a double would no longer hold exactly.
int with_sum_type(const Reach& reach, int largest, auto run)
{
    if (reach.pixels() > UINT32_MAX)
        return -1;
    if (reach.pixels() * largest <= INT32_MAX)
        run(uint32_t{});
    else
        run(uint64_t{});
    return 0;
}

} // namespace vek
