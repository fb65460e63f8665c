// Correlation, the offset search and the maximum list.

#include <vek/imglib/align/corr_align.h>
#include <vek/imglib/products.h>

#include <bench/images.h>

namespace vek::bench {
namespace {

/// A pattern needs a centre, so the one nearest to 32 x 32 is 33 x 33.
constexpr int small_side = 512;
// The right and bottom edges lie just outside the pattern: 233 - 200 = 33 pixels each way.
constexpr lrect small_pattern{200, 200, 233, 233};

// `hw` is a half side around a centre pixel, so the OpenCV row derives a pattern of 2 * 32 + 1 =
// 65 pixels from it.
constexpr img_align_par parameters{.levels = 2, .hw = 32, .hh = 32, .contrast = 0, .uniqueness = 0.8};
constexpr int range = 64;

// The guard keeps only the pointer, so the caller must hold the result in a local declared after
// the table.
auto hold_products(prodtbl* table)
{
    construct(&class_prodtbl, table, imglib_products);
    return ScopeExit([table] { destruct(table); });
}

void correlate(benchmark::State& state)
{
    const Image img = noise(imgspec_grey, small_side, small_side);
    Scoped<bwcorrop> op;
    bwcorrop_config(&op, &img, &small_pattern);
    time_filter(state, img, &op);
}

void align(benchmark::State& state)
{
    prodtbl table;
    const auto products = hold_products(&table);
    const Image img = noise(imgspec_colour, small_side, small_side);
    corr_align aligner;
    corr_align_init(&aligner, &parameters);
    const ScopeExit release([&] { corr_align_term(&aligner); });

    const dpnt reach{range, range};
    // Repeated for as long as it returns 1, and before the timing, so that the row times
    // offset_find() alone.
    while (ops(&aligner).model_build(&aligner, &img, &reach) == 1) {
    }
    dpnt offset;
    double score;
    // The model comes from the very picture that is searched, so the one right answer is no offset
    // at all.
    for ([[maybe_unused]] auto round : state)
        if (ops(&aligner).offset_find(&aligner, &img, &offset, &score) < 0 || offset != dpnt{0, 0}) {
            state.SkipWithError("the pattern was not found");
            break;
        }
}

/// Lists about one pixel in ten of a picture that is `height` lines high.
Measure list_maxima(int height)
{
    return [height](benchmark::State& state) {
        prodtbl table;
        const auto products = hold_products(&table);
        const Image img = noise(imgspec_grey, small_side, height);
        list points{};
        bwmaxlistop op;
        bwmaxlistop_init(&op, &prodhnd_bwvalpos);
        bwmaxlistop_config(&op, &points, 0, 2, 2, UINT32_MAX, false);
        for ([[maybe_unused]] auto round : state) {
            image_analyze(&img, nullptr, &op);
            // Emptying the list is part of the timed round, so that the points of one round do not
            // pile up on those of the last.
            for (bwvalpos* point : elements<bwvalpos>(points))
                bwvalpos_drop(op.hnd, &points, point);
        }
        bwmaxlistop_term(&op);
    };
}

#ifdef VEK_HAVE_OPENCV
Measure match_template(imgspec kind, int region, int pattern)
{
    return [=](benchmark::State& state) {
        time_opencv(state, noise(kind, region, region), [=](auto& from, auto& to) {
            cv::matchTemplate(from, from(cv::Rect(0, 0, pattern, pattern)), to, cv::TM_CCOEFF_NORMED);
        });
    };
}
#endif

// For `align`, OpenCV gets a region of 2 * (64 + 32) + 1 = 193 pixels and a pattern of 65, which
// leaves 193 - 65 + 1 = 129 positions each way: the offsets from -64 to 64.
const ImageRow rows[] = {
    {"correlate_512_32", correlate,
     WITH_OPENCV(match_template(imgspec_grey, small_side, small_pattern.right - small_pattern.left))},
    {"align", align,
     WITH_OPENCV(match_template(imgspec_colour, 2 * (range + parameters.hw) + 1, 2 * parameters.hw + 1)),
     0.25},
};

// Ten times the lines: work in proportion to the pixels gives a ratio near 10, half the limit.
const Row maxima_growth("maxima_growth", 20, list_maxima(1000), list_maxima(100));

} // namespace
} // namespace vek::bench
