/*
 * Sharpens by weighing each sample against the sum of its box. sharpen derives the weights from
 * the level and the box size, then asks BoxSums for one row of sums for each row of the source
 * area, and sharpen_row joins the two. The setters only store values; the box and the weights are
 * worked out anew in each run.
 */
#include <vek/imglib/filters/box_sums.h>
#include <vek/imglib/filters/sharpen.h>

namespace vek {

namespace {

// A level of this size would make the divisor 0, so set_level stops one short of it.
constexpr uint32_t full_level = 100;

/// Whole numbers; doubles hold them and their products exactly, and divide them as integers would.
struct Weights {
    double gain;
    double level;
    double norm;
};

template <class Sum, int channels>
void sharpen_row(const uint8_t* in, SumRow<Sum, channels> sums, uint8_t* __restrict out, ptrdiff_t count,
                 Weights weights)
{
    const float reciprocal = 1 / static_cast<float>(weights.norm);
    for (ptrdiff_t i = 0; i < count; ++i) {
        // The formula of the header is multiplied out, so that there is one division at the end:
        // (100 n v - level * sum) / ((100 - level) n) for n pixels. With v = 120, a box of 9
        // pixels summing to 900 and level 50, this is (108000 - 45000) / 450 = 140.
        const double pushed = in[i] * weights.gain - weights.level * static_cast<double>(sums[i]);
        const int32_t value = channels == 1 ? static_cast<int32_t>(pushed / weights.norm)
                                            : static_cast<int32_t>(static_cast<float>(pushed) * reciprocal);
        // The cast cuts towards zero, which differs from rounding down only below 0, where the
        // clamp gives 0 anyway. At level 99 values run from about -25000 to 25500, so they fit the
        // integer but need the clamp.
        out[i] = std::clamp(value, 0, UINT8_MAX);
    }
}

template <int channels>
int sharpen(SharpenFilter* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    const double pixels = boxes.reach.pixels();
    const Weights weights{full_level * pixels, static_cast<double>(self->level),
                          (full_level - self->level) * pixels};
    const Source from(boxes.img, boxes.area);
    return with_sum_type(boxes.reach, ValueTerm::largest, [&]<class Sum>(Sum) {
        BoxSums<Sum, channels, ValueTerm> sums(boxes, scratch);
        // The sums come in order from the top and must stay level with the source row. The count
        // is in samples, not pixels, as each channel is sharpened alone.
        for (int32_t y = 0; y < to.height; ++y)
            vectorised<sharpen_row<Sum, channels>>(from.row(y), sums.next_row(), to.row(y),
                                                   boxes.width() * channels, weights);
    });
}

int set_extent(SharpenFilter* self, uint32_t rx, uint32_t ry)
{
    self->rx = rx;
    self->ry = ry;
    return 0;
}

int set_level(SharpenFilter* self, uint32_t level)
{
    // Refusing here also keeps the unsigned subtraction in sharpen from wrapping round.
    if (level >= full_level)
        return -1;
    self->level = level;
    return 0;
}

} // namespace

// The kind serves both as the format to check and as the number of channels.
#define VEK_SHARPEN_FILTER(name, kind)                                                                       \
    int name##_setextens(name* self, uint32_t rx, uint32_t ry)                                               \
    {                                                                                                        \
        return set_extent(self, rx, ry);                                                                     \
    }                                                                                                        \
    int name##_setlevel(name* self, uint32_t level)                                                          \
    {                                                                                                        \
        return set_level(self, level);                                                                       \
    }                                                                                                        \
    VEK_OPERATOR(name, img2op, .exec = adapt<box_filter<kind, kind, sharpen<kind>>>, .outspec = kind,        \
                 .teardown = release_workspace)

VEK_SHARPEN_FILTER(bwsharpop, imgspec_grey);
VEK_SHARPEN_FILTER(rgbsharpop, imgspec_colour);

} // namespace vek
