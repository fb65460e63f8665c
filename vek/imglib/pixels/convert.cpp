#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>

namespace vek {

namespace {

void reverse_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t length)
{
    for (ptrdiff_t i = 0; i < length; ++i)
        out[i] = in[length - 1 - i];
}

/// Reversing the bytes reverses the channels too, so a second step puts them back. Unlike a reversal of whole
/// pixels, both steps vectorise.
void reverse_colour_row(const uint8_t* in, uint8_t* out, ptrdiff_t width)
{
    constexpr ptrdiff_t run = 1024;
    uint8_t reversed[3 * run];
    for_each_run(width, run, [&](ptrdiff_t first, ptrdiff_t count) {
        reverse_row(in + 3 * (width - first - count), reversed, 3 * count);
        copy_swapping_red_and_blue(reversed, out + 3 * first, count, imgspec_colour);
    });
}

template <auto reverse>
void rotate_rows(Source from, Target to)
{
    for (int32_t y = 0; y < from.height; ++y)
        reverse(from.row(y), to.row(to.height - 1 - y), from.width);
}

template <int channel>
void channel_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = in[3 * x + channel];
}

void grey_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        const uint16_t weighted =
            11 * in[3 * x + channel_blue] + 59 * in[3 * x + channel_green] + 30 * in[3 * x + channel_red];
        out[x] = weighted / 100;
    }
}

void distance_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width, rgb24 reference)
{
    const auto distance = [](uint8_t a, uint8_t b) -> uint8_t { return std::max(a, b) - std::min(a, b); };
    for (ptrdiff_t x = 0; x < width; ++x) {
        const uint8_t blue = distance(in[3 * x + channel_blue], reference.blue);
        const uint8_t green = distance(in[3 * x + channel_green], reference.green);
        const uint8_t red = distance(in[3 * x + channel_red], reference.red);
        out[x] = std::max(blue, std::max(green, red));
    }
}

void colour_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
}

template <imgspec kind>
void copy_pixels(img2op*, Source from, Target to)
{
    window_copy(from, to, kind);
}

template <imgspec kind>
void rotate_pixels(img2op*, Source from, Target to)
{
    vectorised<rotate_rows<kind == imgspec_grey ? reverse_row : reverse_colour_row>>(from, to);
}

template <imgspec kind>
constexpr auto copy = adapt<window_filter<img2op, kind, kind, copy_pixels<kind>>>;

template <imgspec kind>
constexpr auto rotate = adapt<window_filter<img2op, kind, kind, rotate_pixels<kind>>>;

template <auto convert_row>
constexpr auto to_grey = adapt<row_filter<img2op, imgspec_colour, imgspec_grey, convert_row>>;

constexpr auto to_distance =
    adapt<row_filter<rgbdistop, imgspec_colour, imgspec_grey, distance_row, &rgbdistop::refcolor>>;

constexpr auto to_colour = adapt<row_filter<img2op, imgspec_grey, imgspec_colour, colour_row>>;

} // namespace

VEK_OPERATOR(bwcpyop, img2op, .exec = copy<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbcpyop, img2op, .exec = copy<imgspec_colour>, .outspec = imgspec_colour);
VEK_OPERATOR(bwrotop, img2op, .exec = rotate<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbrotop, img2op, .exec = rotate<imgspec_colour>, .outspec = imgspec_colour);
VEK_OPERATOR(redfilt, img2op, .exec = to_grey<channel_row<channel_red>>, .outspec = imgspec_grey);
VEK_OPERATOR(greenfilt, img2op, .exec = to_grey<channel_row<channel_green>>, .outspec = imgspec_grey);
VEK_OPERATOR(bluefilt, img2op, .exec = to_grey<channel_row<channel_blue>>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbtobwop, img2op, .exec = to_grey<grey_row>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbdistop, img2op, .exec = to_distance, .outspec = imgspec_grey);
VEK_OPERATOR(bwtorgbop, img2op, .exec = to_colour, .outspec = imgspec_colour);

} // namespace vek
