/*
 * Gives each byte a new value by a comparison, a limited addition or a table of 256 entries. Each
 * operation goes through window_filter or row_filter, which check the kinds and fit the areas
 * before a kernel from here runs. The colour operators read tables that their config functions
 * have filled beforehand, while the grey multiplier builds its table from the factor at each run.
 */
#include <vek/imglib/pixels/lookup.h>
#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/tone.h>
#include <vek/objects/number.h>

namespace vek {

namespace {

/// Counts in bytes: a wider count would double the work of the loop.
uint8_t threshold_run(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t length,
                      uint8_t threshold, uint8_t low, uint8_t high)
{
    // Wraps beyond 255, so `length` must not exceed that; the caller passes 192.
    uint8_t highs = 0;
    for (ptrdiff_t x = 0; x < length; ++x) {
        const uint8_t is_high = in[x] >= threshold;
        out[x] = is_high ? high : low;
        highs += is_high;
    }
    return highs;
}

/// Gives the number of high pixels.
uint32_t threshold_rows(Source from, Target to, uint8_t threshold, uint8_t low, uint8_t high)
{
    // A count of whole vectors at every level that fits a byte. Being a constant, it leaves no remainder
    // loop.
    constexpr ptrdiff_t run = 192;
    uint32_t highs = 0;
    for (int32_t y = 0; y < from.height; ++y) {
        const uint8_t* in = from.row(y);
        uint8_t* out = to.row(y);
        ptrdiff_t x = 0;
        for (; x + run <= from.width; x += run)
            highs += threshold_run(in + x, out + x, run, threshold, low, high);
        // The last pixels, at most 191 a line, are counted straight into the 32-bit total.
        for (; x < from.width; ++x) {
            const uint8_t is_high = in[x] >= threshold;
            out[x] = is_high ? high : low;
            highs += is_high;
        }
    }
    return highs;
}

void offset_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width, int32_t offset)
{
    // Limiting the value first, and not the sum, keeps the whole loop in bytes.
    const int limited = std::clamp(offset, -channel_max, channel_max);
    // The limits leave room for the offset, so the sum cannot wrap: with 20, `highest` is 235 and
    // a value of 250 becomes 235, then 255. With -20, `lowest` is 20 and a value of 5 ends at 0.
    const uint8_t lowest = std::max(0, -limited);
    const uint8_t highest = channel_max - std::max(0, limited);
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = std::min(std::max(in[x], lowest), highest) + limited;
}

void binarise(imgbinop* self, Source from, Target to)
{
    self->highcount = 0;
    // No byte reaches such a threshold, and narrowed to a byte 256 would become 0 and make every
    // pixel high.
    if (self->threshold > channel_max) {
        window_fill(to, self->low);
    } else {
        // A negative threshold acts as 0, which every pixel reaches.
        const uint8_t threshold = std::max(self->threshold, 0);
        self->highcount = vectorised<threshold_rows>(from, to, threshold, self->low, self->high);
    }
    self->lowcount = uint32_t(from.width) * from.height - self->highcount;
}

/// Fills a table with `function` (value), rounded down and limited to 0..255.
void tabulate(uint8_t* table, auto function)
{
    for (int value = 0; value < channel_values; ++value)
        table[value] = saturate<uint8_t>(function(value));
}

void amplify(bwmultpop* self, Source from, Target to)
{
    uint8_t table[channel_values];
    // Without an added 0.5 the products round down: 3 times 1.5 gives 4.
    tabulate(table, [&](int value) { return value * self->factor; });
    look_up<1>(from, to, from.width, {table});
}

template <class Op>
void look_up_all_channels(Op* self, Source from, Target to)
{
    // One table serves all channels, so the line is passed as single bytes, three to a pixel.
    look_up<1>(from, to, ptrdiff_t{from.width} * imgspec_colour, {self->lut});
}

void look_up_each_channel(rgblutop* self, Source from, Target to)
{
    // The tables stand in the order of the channels in memory, blue first.
    look_up<3>(from, to, ptrdiff_t{from.width} * imgspec_colour,
               {self->lutblue, self->lutgreen, self->lutred});
}

template <class Op, auto work>
constexpr auto on_grey = adapt<window_filter<Op, imgspec_grey, imgspec_grey, work>>;

template <class Op, auto work = look_up_all_channels<Op>>
constexpr auto on_colour = adapt<window_filter<Op, imgspec_colour, imgspec_colour, work>>;

constexpr auto add_offset =
    adapt<row_filter<bwaddpop, imgspec_grey, imgspec_grey, offset_row, &bwaddpop::offset>>;

} // namespace

VEK_OPERATOR(imgbinop, img2op, .exec = on_grey<imgbinop, binarise>, .outspec = imgspec_grey);
VEK_OPERATOR(bwaddpop, img2op, .exec = add_offset, .outspec = imgspec_grey);
// At a factor of 1 the table maps each value to itself.
VEK_OPERATOR(
    bwmultpop, img2op, .exec = on_grey<bwmultpop, amplify>, .outspec = imgspec_grey,
    .setup = [](bwmultpop* self) { self->factor = 1.0; });
VEK_OPERATOR(rgbmultop, img2op, .exec = on_colour<rgbmultop>, .outspec = imgspec_colour);
VEK_OPERATOR(rgbgammaop, img2op, .exec = on_colour<rgbgammaop>, .outspec = imgspec_colour);
VEK_OPERATOR(rgblutop, img2op, .exec = on_colour<rgblutop, look_up_each_channel>, .outspec = imgspec_colour);

void rgbmultop_config(rgbmultop* self, double factor)
{
    // The 0.5 turns rounding down into rounding to nearest: 101 times 1.5 is 151.5 and gives 152.
    tabulate(self->lut, [&](int value) { return factor * value + 0.5; });
}

void rgbgammaop_config(rgbgammaop* self, double gamma)
{
    constexpr double white = channel_max;
    // A gamma of zero or less leaves the table as it was. Otherwise 0 and 255 stay fixed, and a
    // gamma above 1 brightens what lies between: with 2, 64 becomes 128.
    if (gamma > 0)
        tabulate(self->lut, [&](int value) { return white * std::pow(value / white, 1 / gamma) + 0.5; });
}

void rgblutop_config(rgblutop* self, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    // Each array must hold 256 entries; they are copied, so the caller need not keep them.
    std::copy_n(red, channel_values, self->lutred);
    std::copy_n(green, channel_values, self->lutgreen);
    std::copy_n(blue, channel_values, self->lutblue);
}

} // namespace vek
