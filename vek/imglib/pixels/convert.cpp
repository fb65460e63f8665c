#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/row_filter.h>

#include <cstring>

namespace vek {

namespace {

template <imgspec kind>
void copy_row(const uint8_t* in, uint8_t* out, ptrdiff_t width)
{
    std::memmove(out, in, width * kind);
}

void grey_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        const uint16_t weighted = 11 * in[3 * x] + 59 * in[3 * x + 1] + 30 * in[3 * x + 2];
        out[x] = weighted / 100;
    }
}

template <imgspec kind>
constexpr auto copy_pixels = adapt<row_filter<img2op, kind, kind, copy_row<kind>>>;

constexpr auto to_grey = adapt<row_filter<img2op, imgspec_colour, imgspec_grey, grey_row>>;

} // namespace

VEK_OPERATOR(bwcpyop, img2op, .exec = copy_pixels<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbcpyop, img2op, .exec = copy_pixels<imgspec_colour>, .outspec = imgspec_colour);
VEK_OPERATOR(rgbtobwop, img2op, .exec = to_grey, .outspec = imgspec_grey);

} // namespace vek
