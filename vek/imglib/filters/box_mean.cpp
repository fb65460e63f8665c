#include <vek/imglib/filters/box_mean.h>
#include <vek/imglib/filters/box_sums.h>

#include <bit>

namespace vek {

namespace {

/// Divides sums below 2^15 exactly, by a divisor from 2 on that is no power of two.
class ShortDivision {
public:
    explicit ShortDivision(uint32_t divisor)
        : shift_(std::bit_width(divisor) - 1), factor_((0x10000u << shift_) / divisor + 1),
          scale_(0x10000u >> shift_)
    {}

    uint8_t operator()(uint16_t sum) const { return high_half(high_half(sum, factor_), scale_); }

private:
    static uint16_t high_half(uint16_t a, uint16_t b) { return uint32_t{a} * b >> 16; }

    int shift_;
    uint16_t factor_;
    uint16_t scale_; ///< shifts by multiplying, which keeps the lanes 16 bits wide
};

/// With half a unit added, a quotient is at least 1 / (2 divisor) away from any whole number. That is more
/// than the rounding of a double can move it, and up to `largest_float_divisor` more than that of a float.
template <class Real>
class RealDivision {
public:
    explicit RealDivision(double divisor) : reciprocal_(static_cast<Real>(1 / divisor)) {}

    uint8_t operator()(auto sum) const
    {
        return static_cast<int32_t>((static_cast<Real>(sum) + Real{0.5}) * reciprocal_);
    }

private:
    Real reciprocal_;
};

constexpr double largest_float_divisor = 1 << 13;

template <class Row, class Division>
void divide_row(Row sums, uint8_t* __restrict out, ptrdiff_t count, Division divide)
{
    for (ptrdiff_t i = 0; i < count; ++i)
        out[i] = divide(sums[i]);
}

template <class Sum, int channels, class Division>
void write_means(const Boxes& boxes, const Target& to, Scratch& scratch, Division divide)
{
    BoxSums<Sum, channels, ValueTerm> sums(boxes, scratch);
    for (int32_t y = 0; y < to.height; ++y)
        vectorised<divide_row<SumRow<Sum, channels>, Division>>(sums.next_row(), to.row(y),
                                                                boxes.width() * channels, divide);
}

template <int channels>
int box_mean(BoxFilter*, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    const double pixels = boxes.reach.pixels();
    if (pixels > 1 && pixels * ValueTerm::largest <= INT16_MAX)
        write_means<uint16_t, channels>(boxes, to, scratch, ShortDivision(static_cast<uint32_t>(pixels)));
    else if (pixels <= largest_float_divisor)
        write_means<uint32_t, channels>(boxes, to, scratch, RealDivision<float>(pixels));
    else
        return with_sum_type(boxes.reach, ValueTerm::largest, [&]<class Sum>(Sum) {
            write_means<Sum, channels>(boxes, to, scratch, RealDivision<double>(pixels));
        });
    return 0;
}

template <imgspec kind>
constexpr auto mean_filter = adapt<box_filter<kind, kind, box_mean<kind>>>;

} // namespace

VEK_OPERATOR(bwrectop, img2op, .exec = mean_filter<imgspec_grey>, .outspec = imgspec_grey,
             .teardown = release_workspace);
VEK_OPERATOR(rgbrectop, img2op, .exec = mean_filter<imgspec_colour>, .outspec = imgspec_colour,
             .teardown = release_workspace);

int bwrectop_config(bwrectop* self, int32_t rx, int32_t ry)
{
    return self->set_radii(rx, ry);
}

int rgbrectop_config(rgbrectop* self, int32_t rx, int32_t ry)
{
    return self->set_radii(rx, ry);
}

} // namespace vek
