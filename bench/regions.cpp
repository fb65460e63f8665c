// Labelling, scanning and segmentation.

#include <vek/imglib/products.h>
#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/scan.h>
#include <vek/imglib/segment/connect.h>
#include <vek/imglib/segment/graph.h>
#include <vek/imglib/segment/splitmerge.h>

#include <bench/images.h>

#include <cmath>

namespace vek::bench {
namespace {

using benchmark::State;

// Linear work would give a ratio of about 10 and quadratic work about 100, so 15 leaves half as
// much again for effects of the cache.
constexpr double growth_limit = 15; ///< for ten times the work

/// Discs of many sizes on black, some of which overlap. `ink` (number) gives the value of each.
Image discs(imgspec kind, int height, auto ink)
{
    // The number of discs follows the area, so a picture ten times as high has about ten times as
    // many.
    constexpr int pixels_per_disc = 2048;
    constexpr int largest_radius = 28;
    Image img;
    image_redef(&img, kind, side, height);
    // The generator starts from its default seed, so each call with the same arguments draws the
    // same discs.
    std::minstd_rand random;
    for (int number = 0; number < side * height / pixels_per_disc; ++number) {
        const int x = random() % side;
        const int y = random() % height;
        const int radius = random() % largest_radius + 1;
        for (int row = std::max(y - radius, 0); row <= std::min(y + radius, height - 1); ++row) {
            // Half the width of the disc in this row, by Pythagoras and rounded down: with radius
            // 5, three rows from the centre, it is 4. The stretch ends before its right bound,
            // hence the + 1 below. Both ends are clipped to the picture, and later discs paint
            // over earlier ones.
            const int reach = std::sqrt(radius * radius - (row - y) * (row - y));
            fill_stretch(image_dscr(&img)->lines[row], std::max(x - reach, 0), std::min(x + reach + 1, side),
                         ink(number));
        }
    }
    return img;
}

Image blobs()
{
    return discs(imgspec_grey, side, [](int) { return uint8_t{255}; });
}

/// Coloured discs under a sensor's noise.
Image scene(int height)
{
    constexpr int noise_mask = 7;
    Image img = discs(imgspec_colour, height, [](int number) { return label_colour(random_label(number)); });
    std::minstd_rand random;
    const imgdscr* dscr = image_dscr(&img);
    // Runs over whole lines, including any padding up to the pitch. Flipping only the three lowest
    // bits moves a channel by at most 7; black becomes 0 to 7.
    for (size_t i = 0; i < size_t{dscr->height} * dscr->pitch; ++i)
        dscr->pixels[i] ^= random() & noise_mask;
    return img;
}

/// A label image of squares, 100 to a row.
Image tiles(int count)
{
    constexpr int per_row = 100;
    constexpr int size = 8;
    Image img;
    // `count` has to be a multiple of 100, since the division drops the rest. 10'000 tiles make a
    // picture of 800 x 800 pixels, 100'000 one of 800 x 8000.
    image_redef(&img, imgspec_colour, per_row * size, count / per_row * size);
    for (uint32_t y = 0; y < image_dscr(&img)->height; ++y)
        for (int column = 0; column < per_row; ++column)
            fill_stretch(image_dscr(&img)->lines[y], column * size, (column + 1) * size,
                         label_colour(y / size * per_row + column + 1));
    return img;
}

void label(State& state)
{
    Scoped<bwconnect4op> op;
    bwconnect4op_config(&op, true, true);
    time_filter(state, blobs(), &op);
}

template <int regions>
void scan(State& state)
{
    prodtbl products;
    construct(&class_prodtbl, &products, imglib_products);
    imgregset set;
    imgregset_init(&set);
    Scoped<rgbregionop> op;
    rgbregionop_config(&op, &set);
    const Image labels = tiles(regions);
    // An untimed first pass checks that each tile is found as a region of its own. After
    // SkipWithError the loop below runs no rounds, but the clean-up is still reached.
    if (image_analyze(&labels, nullptr, &op) < 0 || set.size() != regions)
        state.SkipWithError("the scan failed");
    for ([[maybe_unused]] auto round : state)
        image_analyze(&labels, nullptr, &op);
    imgregset_term(&set);
    destruct(&products);
}

// The width is fixed, so the height alone sets the amount of work.
template <int height>
void segment_graph(State& state)
{
    Scoped<rgbfelzhuttop> op;
    rgbfelzhuttop_config(&op, 300, 20);
    time_filter(state, scene(height), &op);
}

template <int height>
void split_and_merge(State& state)
{
    Scoped<rgbsplitmergeop> op;
    time_filter(state, scene(height), &op);
}

const ImageRow label4("label4", label, WITH_OPENCV([](State& state) {
                          // The 4 asks for neighbours along rows and columns only; OpenCV would
                          // otherwise join diagonal ones too.
                          time_opencv(state, blobs(),
                                      [](auto& from, auto& to) { cv::connectedComponents(from, to, 4); });
                      }));

// The yardstick is the same scan with a tenth of the regions, so the ratio shows how the time
// grows, not how it compares with another library.
const Row scan_growth("scan_growth", growth_limit, scan<100'000>, scan<10'000>);

// The work is linear, but only the smaller graph fits a processor's cache.
const Row graph_growth("graph_growth", 20, segment_graph<2000>, segment_graph<200>);
const Row splitmerge_growth("splitmerge_growth", growth_limit, split_and_merge<2000>, split_and_merge<200>);

} // namespace
} // namespace vek::bench
