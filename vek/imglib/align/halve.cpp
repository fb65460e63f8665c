/*
 * Halves a colour image in two passes: the zoom makes each pixel that has a full block of 2 by 2
 * beneath it, then the odd column and row are averaged from what remains.
 */
#include <vek/imglib/align/halve.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/zoom.h>

namespace vek {

namespace {

void average_edge(const Source& from, const Target& to, const lrect& edge)
{
    for (ptrdiff_t y = edge.top; y < edge.bottom; ++y)
        for (ptrdiff_t x = edge.left; x < edge.right; ++x) {
            const Rect<ptrdiff_t> block{2 * x, 2 * y, std::min<ptrdiff_t>(2 * x + 2, from.width),
                                        std::min<ptrdiff_t>(2 * y + 2, from.height)};
            average_block<imgspec_colour>(from, block, to.row(y) + imgspec_colour * x);
        }
}

int halve(img2op*, const imgdscr* src, const lrect*, imgdscr* dst, const lrect*)
{
    const Source from(src, area_whole(src));
    const Target to(dst, area_whole(dst));
    // For a 5 by 4 source this is 2 by 2 and whole_blocks is 4 by 4, so the destination must be 3
    // by 2.
    const lrect halved{0, 0, from.width / 2, from.height / 2};
    const lrect whole_blocks{0, 0, 2 * halved.right, 2 * halved.bottom};
    Scoped<rgbzoomop> zoom;
    if (to.width != from.width - halved.right || to.height != from.height - halved.bottom ||
        ops(&zoom).exec(&zoom, src, &whole_blocks, dst, &halved) < 0)
        return -1;
    // The corner is left to the next call, which covers the full width. For even sizes both areas
    // are empty.
    average_edge(from, to, {halved.right, 0, to.width, halved.bottom});
    average_edge(from, to, {0, halved.bottom, to.width, to.height});
    return 0;
}

} // namespace

VEK_OPERATOR(rgbhalveop, img2op, .exec = halve, .outspec = imgspec_colour);

} // namespace vek
