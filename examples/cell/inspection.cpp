/*
 * Finds a part by a learnt pattern, collects its dark spots and draws both into a copy of the
 * picture. init has to succeed before anything else is called, and learn before examine can find a
 * part. examine leaves the offset, the score and the spots in the object, and save_annotated reads
 * them from there, so it should follow a successful examine of the same picture.
 */
#include "inspection.h"

#include <vek/imglib/pixels/draw.h>
#include <vek/imglib/pixels/tone.h>
#include <vek/imglib/regions/regionfeat.h>
#include <vek/imglib/regions/scan.h>
#include <vek/imglib/segment/connect.h>
#include <vek/imglib/stores/jpegstore.h>

namespace cell {

using namespace vek;

namespace {

constexpr img_align_par pattern{.levels = 2, .hw = 24, .hh = 24, .contrast = 0, .uniqueness = 0.9};
constexpr double least_score = 0.9;

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t green = 0x00E000;
constexpr uint32_t red = 0xFF2020;

/// Replaces the picture by what the filter makes of it.
int apply(image* picture, img2op* filter)
{
    Image result;
    if (image_filter(picture, nullptr, &result, nullptr, filter) < 0)
        return -1;
    // The old image goes into `result` and is released with it. On failure the picture is left as
    // it was.
    image_swap(picture, &result);
    return 0;
}

/// A frame two pixels thick around a box.
int frame(image* picture, lrect box, uint32_t colour)
{
    Scoped<drawrectop> draw;
    // Draws two nested rectangles, each one pixel thick. The right and bottom of a box are
    // exclusive, hence the - 1: a box from 10 to 20 gets lines at 7 and 22, then at 6 and 23.
    for (const int margin : {3, 4}) {
        drawrectop_config(&draw, box.left - margin, box.top - margin, box.right + margin - 1,
                          box.bottom + margin - 1, colour);
        if (apply(picture, &draw) < 0)
            return -1;
    }
    return 0;
}

lrect pattern_at(lpnt centre)
{
    // The + 1 makes room for the centre pixel: 24 + 1 + 24 = 49 pixels each way.
    return {centre.x - pattern.hw, centre.y - pattern.hh, centre.x + pattern.hw + 1,
            centre.y + pattern.hh + 1};
}

} // namespace

int Inspection::init()
{
    if (corr_align_init(&aligner, &pattern) < 0)
        return -1;
    if (imgregset_init(&spots) == 0)
        return 0;
    // Undoes the first step, so that after a failed init there is nothing to terminate.
    corr_align_term(&aligner);
    return -1;
}

void Inspection::term()
{
    imgregset_term(&spots);
    corr_align_term(&aligner);
}

int Inspection::learn(const image* reference, dpnt range)
{
    int more = 1;
    // The pattern is built in steps: a positive result asks for another call, 0 means done and a
    // negative one is a failure.
    while (more > 0)
        more = ops(&aligner).model_build(&aligner, reference, &range);
    if (more == 0)
        return 0;
    ops(&aligner.model).clear(&aligner.model); // an old pattern may not suit the new range
    return -1;
}

bool Inspection::has_pattern() const
{
    return ops(&aligner.model).isDefined(&aligner.model) != 0;
}

int Inspection::examine(const image* picture, int32_t threshold)
{
    // A match that scores below 0.9 counts as no part. The spots are not touched in that case and
    // are still those of an earlier picture.
    if (ops(&aligner).offset_find(&aligner, picture, &offset, &score) < 0 || score < least_score)
        return -1;

    Scoped<rgbtobwop> to_grey;
    Scoped<imgbinop> pick_dark;
    pick_dark.threshold = threshold;
    // High and low are swapped on purpose: dark pixels become 255 and so form the foreground that
    // is labelled next.
    pick_dark.low = 255;
    pick_dark.high = 0;
    Scoped<bwconnect4op> label;
    bwconnect4op_config(&label, true, true);
    Scoped<rgbregionop> scan;
    rgbregionop_config(&scan, &spots);

    Image work = *picture;
    // The order matters: the threshold works on grey, the labelling on the black and white result,
    // and the scan below reads the labels as colours.
    if (apply(&work, &to_grey) < 0 || apply(&work, &pick_dark) < 0 || apply(&work, &label) < 0)
        return -1;
    return image_analyze(&work, nullptr, &scan);
}

int Inspection::save_annotated(const image* picture, const char* path) const
{
    const lpnt learnt = aligner.model.Pos;
    // The casts drop the fraction, towards zero: 3.7 becomes 3 and -3.7 becomes -3.
    const lpnt found{learnt.x + static_cast<int32_t>(offset.x), learnt.y + static_cast<int32_t>(offset.y)};

    Image annotated = *picture;
    // Green is drawn last and covers white where they coincide, so a part that has not moved shows
    // just the green frame.
    if (frame(&annotated, pattern_at(learnt), white) < 0 || frame(&annotated, pattern_at(found), green) < 0)
        return -1;
    for (const imgregion* spot : imgregset_regions(&spots)) {
        lrect box;
        imgregion_feature_bbox(spot, &box);
        if (frame(&annotated, box, red) < 0)
            return -1;
    }

    Scoped<jpegstore> store;
    return jpegstore_open(&store, path, jpegstore_writing) < 0
               ? -1
               : image_write(&annotated, nullptr, &store, nullptr);
}

} // namespace cell
