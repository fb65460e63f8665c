#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/scan.h>
#include <vek/imglib/simd.h>

namespace vek {

namespace {

template <imgspec kind>
int collect_runs(imgregset* set, Source area)
{
    for (int32_t y = 0; y < area.height; ++y) {
        const LabelRow<kind> row{area.row(y), area.width};
        const bool complete = row.for_each_stretch([&](ptrdiff_t begin, ptrdiff_t end) {
            const uint32_t label = row[begin];
            if (label == 0)
                return true;
            imgregion* region;
            const int32_t left = area.rect.left;
            return imgregset_add(set, label, &region) == 0 &&
                   imgregion_segment_add(region, area.rect.top + y, left + begin, left + end - 1) == 0;
        });
        if (!complete)
            return -1;
    }
    return 0;
}

template <imgspec kind>
int scan(RegionScanner* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != kind || !self->set)
        return -1;
    // The rectangle may be the box of a region that is about to go.
    const Source area(img, area_clipped(img, roi));
    imgregset_clear(self->set);
    self->set->width = img->width;
    self->set->height = img->height;
    return vectorised<collect_runs<kind>>(self->set, area);
}

} // namespace

VEK_OPERATOR(bwregionop, img1op, .exec = adapt<scan<imgspec_grey>>);
VEK_OPERATOR(rgbregionop, img1op, .exec = adapt<scan<imgspec_colour>>);

int bwregionop_config(bwregionop* self, imgregset* set)
{
    self->set = set;
    return 0;
}

int rgbregionop_config(rgbregionop* self, imgregset* set)
{
    self->set = set;
    return 0;
}

} // namespace vek
