/*
 * Rates each pixel by how much its box varies and bends, and writes the ratings as grey values.
 * For each output row, BoxBends and BoxVariances give row objects that only hold sums; GripRow or
 * ClippingGripRow turns these into a measure when Normaliser::add_row evaluates it. All the sums
 * move down the picture together, one row per call. After the last row, finish scales the result,
 * applies the threshold and gives the maximum that is stored in the filter.
 */
#include <vek/imglib/filters/box_variances.h>
#include <vek/imglib/filters/grip.h>
#include <vek/imglib/filters/normaliser.h>

#include <cmath>

namespace vek {

namespace {

// The matrix is symmetric and so is its square, hence three entries are enough.
enum class Entry { m11, m22, m12 };

/// One entry of the square of [[gxx, gxy], [gxy, gyy]], the second differences at a pixel.
template <int channels, Entry entry>
struct BendTerm {
    // The differences read one pixel to each side and one line above and below.
    static constexpr int border = 1;
    // gxx and gyy reach 510 in size, whose square is four times that of 255, and gxy stays within
    // 127. So a diagonal entry is below five squares of 255, and m12, at most 127 * 1020 in size,
    // is smaller still.
    static constexpr int largest = 5 * SquareTerm::largest;

    static int32_t at(Lines lines, ptrdiff_t i)
    {
        const auto [above, own, below] = lines;
        const ptrdiff_t left = i - channels;
        const ptrdiff_t right = i + channels;
        const int16_t gxx = own[left] + own[right] - 2 * own[i];
        const int16_t gyy = above[i] + below[i] - 2 * own[i];
        // The division rounds towards zero, so swapping left and right changes only the sign of
        // gxy.
        const int16_t gxy = static_cast<int16_t>(below[right] + above[left] - above[right] - below[left]) / 4;
        // With gxx = 3, gyy = 1 and gxy = 2 the entries are m11 = 13, m22 = 5 and m12 = 8.
        switch (entry) {
        case Entry::m11: return gxy * gxy + gxx * gxx;
        case Entry::m22: return gxy * gxy + gyy * gyy;
        default: return gxy * (gxx + gyy);
        }
    }
};

struct SaturationTerm {
    static constexpr int border = 0;
    static int32_t at(Lines lines, ptrdiff_t i) { return lines.own[i] == UINT8_MAX; }
};

template <class Sum, int channels>
struct BendRow {
    SumRow<Sum, channels> m11;
    SumRow<Sum, channels> m22;
    SumRow<Sum, channels> m12;
    double pixels;

    /// The smaller eigenvalue comes from the larger one, which suffers no cancellation.
    double operator[](ptrdiff_t x) const
    {
        // The product of the eigenvalues is the determinant, so dividing by the larger gives the
        // smaller. Totals of 13, 5 and 3 give mean 9, determinant 56, larger 9 + 5 = 14 and
        // smaller 4; over a box of 4 pixels the average is 1.
        const double mean = (m11.total(x) + m22.total(x)) * 0.5;
        const double determinant = m11.total(x) * m22.total(x) - m12.total(x) * m12.total(x);
        const double larger = mean + std::sqrt(mean * mean - determinant);
        const double smaller = determinant / (larger * pixels);
        // In a box without any bend the division above is 0 / 0, and its result is dropped here.
        return larger != 0 ? smaller : 0;
    }
};

template <class Sum, int channels>
class BoxBends {
public:
    BoxBends(const Boxes& boxes, Scratch& scratch)
        : m11_(boxes, scratch), m22_(boxes, scratch), m12_(boxes, scratch), pixels_(boxes.reach.pixels())
    {}

    // All three sums must advance together, or the entries of one matrix would come from different
    // rows.
    BendRow<Sum, channels> next_row() { return {m11_.next_row(), m22_.next_row(), m12_.next_row(), pixels_}; }

private:
    BoxSums<Sum, channels, BendTerm<channels, Entry::m11>> m11_;
    BoxSums<Sum, channels, BendTerm<channels, Entry::m22>> m22_;
    BoxSums<Sum, channels, BendTerm<channels, Entry::m12>> m12_;
    double pixels_;
};

template <class Sum, int channels>
struct GripRow {
    BendRow<Sum, channels> bends;
    VarianceRow<Sum, channels> variances;

    double operator[](ptrdiff_t x) const
    {
        const double bend = bends[x];
        return variances[x] * (bend * bend);
    }
};

template <class Sum, int channels>
struct ClippingGripRow {
    BendRow<Sum, channels> bends;
    VarianceRow<Sum, channels> variances;
    SumRow<Sum, channels> saturated;

    double operator[](ptrdiff_t x) const
    {
        // The count of the channel that is saturated least often decides. Counts of 3, 0 and 5
        // keep the measure, as one channel never reaches 255; counts of 3, 1 and 5 clear it.
        Sum fewest = saturated[channels * x];
        for (int c = 1; c < channels; ++c)
            fewest = std::min<Sum>(fewest, saturated[channels * x + c]);
        const double measure = bends[x] * std::sqrt(variances[x]);
        return fewest == 0 ? measure : 0;
    }
};

enum class Highlights { counted, ignored };

template <int channels, Highlights highlights>
int grip_points(GripFilter* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    // The sum type must hold a total over all channels of a pixel, which is what BendRow works
    // with.
    constexpr int largest = channels * BendTerm<channels, Entry::m11>::largest;
    return with_sum_type(boxes.reach, largest, [&]<class Sum>(Sum) {
        BoxBends<Sum, channels> bends(boxes, scratch);
        BoxVariances<Sum, channels> variances(self, boxes, scratch);
        Normaliser normaliser(to, scratch);
        if constexpr (highlights == Highlights::counted) {
            for (int32_t y = 0; y < to.height; ++y)
                normaliser.add_row(GripRow<Sum, channels>{bends.next_row(), variances.next_row()});
        } else {
            BoxSums<Sum, channels, SaturationTerm> saturated(boxes, scratch);
            for (int32_t y = 0; y < to.height; ++y)
                normaliser.add_row(ClippingGripRow<Sum, channels>{bends.next_row(), variances.next_row(),
                                                                  saturated.next_row()});
        }
        self->maxvalue = normaliser.finish(self->threshold);
    });
}

int configure(GripFilter* self, int32_t rx, int32_t ry, double fraction)
{
    // Written as a negation so that a fraction that is not a number is refused too. The test comes
    // before any store, which leaves a refused filter as it was.
    if (!(fraction >= 0 && fraction <= 1))
        return -1;
    // Rounds to the nearest grey value: 0.5 gives 127.5 + 0.5 = 128. A fraction of 1 gives 255,
    // which no pixel exceeds, so the picture becomes black.
    self->threshold = static_cast<uint32_t>(fraction * UINT8_MAX + 0.5);
    // The grey filters too measure in the colour unit.
    return self->set_box(rx, ry, colour_variance_unit);
}

} // namespace

#define VEK_GRIP_FILTER(name, kind, highlights)                                                              \
    int name##_config(name* self, int32_t rx, int32_t ry, double fraction)                                   \
    {                                                                                                        \
        return configure(self, rx, ry, fraction);                                                            \
    }                                                                                                        \
    VEK_OPERATOR(name, img2op, .exec = adapt<box_filter<kind, imgspec_grey, grip_points<kind, highlights>>>, \
                 .outspec = imgspec_grey, .teardown = release_workspace)

VEK_GRIP_FILTER(bwgripop, imgspec_grey, Highlights::counted);
VEK_GRIP_FILTER(rgbgripop, imgspec_colour, Highlights::counted);
VEK_GRIP_FILTER(bwclipgripop, imgspec_grey, Highlights::ignored);
VEK_GRIP_FILTER(rgbclipgripop, imgspec_colour, Highlights::ignored);

} // namespace vek
