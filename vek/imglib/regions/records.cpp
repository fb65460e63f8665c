/*
 * Turns a region set into two tables and back. Saving paints the regions into a label image,
 * stores that image in the single segment record and writes one row of features and colour per
 * region. Loading clears the set, scans the label image to rebuild the regions, and then matches
 * the rows to them by label. One macro table names the feature fields, so that the definition, the
 * writing and the reading cannot drift apart. The tables need their fields before a set is saved
 * to them.
 */
#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/paint.h>
#include <vek/imglib/regions/records.h>
#include <vek/imglib/regions/scan.h>

#include <array>

// A row is X(field, type, member of imgregionfeat).
#define VEK_FEATURE_FIELDS(X)                                                                                \
    X("Area", "uint32", area)                                                                                \
    X("Center", "dpnt", center)                                                                              \
    X("BBox", "lrect", bbox)                                                                                 \
    X("M11", "double", m11)                                                                                  \
    X("M20", "double", m20)                                                                                  \
    X("M02", "double", m02)                                                                                  \
    X("Ia", "double", ia)                                                                                    \
    X("Ib", "double", ib)                                                                                    \
    X("EllipseCenter", "dpnt", ellipse.center)                                                               \
    X("EllipseRa", "double", ellipse.ra)                                                                     \
    X("EllipseRb", "double", ellipse.rb)                                                                     \
    X("EllipseAngle", "double", ellipse.angle)                                                               \
    X("Anisometry", "double", anisometry)                                                                    \
    X("Bulkiness", "double", bulkiness)                                                                      \
    X("StructureFactor", "double", structure_factor)                                                         \
    X("ContLength", "double", contlength)                                                                    \
    X("Circularity", "double", circularity)                                                                  \
    X("Compactness", "double", compactness)                                                                  \
    X("Convexity", "double", convexity)                                                                      \
    X("CircleCenter", "dpnt", circle.center)                                                                 \
    X("CircleRadius", "double", circle.radius)                                                               \
    X("RectCenter", "dpnt", rect.center)                                                                     \
    X("RectWidth", "double", rect.width)                                                                     \
    X("RectHeight", "double", rect.height)                                                                   \
    X("RectAngle", "double", rect.angle)

// Three expansions of the table: the first describes a column, the second passes a value of
// `self`, the third a pointer into `self` to be filled. The last two need a `self` in scope.
#define VEK_AS_DEFINITION(field, type, member) {field, type},
#define VEK_AS_VALUE(field, type, member) {field, self->member},
#define VEK_AS_TARGET(field, type, member) {field, &self->member},

namespace vek {

namespace {

// RegionFeatureFlags has only bool32 members, so it can be built from an array with one element
// for each flag. A flag added there is covered without a change here, but a member of another type
// would break this.
constexpr RegionFeatureFlags all_computed()
{
    std::array<bool32, sizeof(RegionFeatureFlags) / sizeof(bool32)> flags;
    flags.fill(true);
    return std::bit_cast<RegionFeatureFlags>(flags);
}

int paint_labels(const imgregset* set, image* labels)
{
    Image blank;
    if (image_redef(&blank, imgspec_colour, set->width, set->height) < 0 ||
        image_redef(labels, imgspec_colour, set->width, set->height) < 0)
        return -1;
    Scoped<rgbregdrawop> painter;
    rgbregdrawop_config(&painter, set, regdraw_by_label);
    return image_filter(&blank, nullptr, labels, nullptr, &painter);
}

// Looks for one pixel of the region that still carries its label once all regions are painted.
// Example: a region labelled 3 has only the run 4 to 6 in row 2, and a later one labelled 5 covers
// it. label_at then gives 5 three times and the result is false. Label 0 gives false even where it
// is found.
bool shows_in(const imgdscr* labels, const imgregion* region, uint32_t label)
{
    bool found = false;
    imgregion_clipped_runs(region, area_whole(labels), [&](int32_t y, ptrdiff_t begin, ptrdiff_t end) {
        for (ptrdiff_t x = begin; x < end && !found; ++x)
            found = label_at(labels->lines[y], x) == label;
    });
    return found && label != 0;
}

// Rows may come in any order, since the region is looked up by RegId and not by position. A label
// that the scan did not find fails the load.
int load_row(imgregset* set, const mrcrd* rows, uint32_t index)
{
    int32_t label = 0;
    if (mrcrd_read(rows, index, {{"RegId", &label}}) < 0)
        return -1;
    imgregion* region;
    imgregset_find(set, label, &region);
    // A region that has just been scanned has features only if an earlier row named it too.
    if (!region || region->features->computed.area ||
        mrcrd_read(rows, index, {{"Color", &region->color}}) < 0)
        return -1;
    // Comes last, because it sets the flag that the test above uses to detect a second row for the
    // same label.
    return imgregionfeat_load(region->features, rows, index);
}

} // namespace

VEK_RECORD(ImgRegionSegments, {"KeyId", "int32"}, {"Segments", "image"});
// The feature macro leaves a comma behind its last field, so "Color" follows without one. RegId
// and Color are no members of imgregionfeat, so imgregset_save and load_row handle them
// separately.
VEK_RECORD(ImgRegionFeatures, {"KeyId", "int32"}, {"RegId", "int32"},
           VEK_FEATURE_FIELDS(VEK_AS_DEFINITION){"Color", "rgb24"});

int imgregset_class_rcrd_redef(const objctspec* spec, mrcrd* segments, mrcrd* rows)
{
    // If the segment table fails, the row table is not touched.
    return record_ImgRegionSegments.shape(segments) < 0 ? -1 : imgregionfeat_class_rcrd_redef(spec, rows);
}

int imgregionfeat_class_rcrd_redef(const objctspec*, mrcrd* rows)
{
    return record_ImgRegionFeatures.shape(rows);
}

int imgregionfeat_save(const imgregionfeat* self, mrcrd* rows, uint32_t index)
{
    return mrcrd_write(rows, index, {VEK_FEATURE_FIELDS(VEK_AS_VALUE)});
}

int imgregionfeat_load(imgregionfeat* self, const mrcrd* rows, uint32_t index)
{
    if (mrcrd_read(rows, index, {VEK_FEATURE_FIELDS(VEK_AS_TARGET)}) < 0)
        return -1;
    // Set only after a successful read. From then on the queries return the stored numbers instead
    // of computing them from the runs.
    self->computed = all_computed();
    return 0;
}

int imgregset_save(const imgregset* self, mrcrd* segments, mrcrd* rows)
{
    Image labels;
    if (paint_labels(self, &labels) < 0 || mrcrd_resize(segments, 1) < 0 ||
        mrcrd_resize(rows, self->size()) < 0 || mrcrd_write(segments, 0, {{"Segments", labels}}) < 0)
        return -1;

    bool loadable = true;
    uint32_t index = 0;
    for (const imgregion* region : imgregset_regions(self)) {
        const int32_t label = imgregset_getkey(self, region);
        // imgregion_features computes every group that is still open, so that the row does not
        // receive leftovers for them.
        if (mrcrd_write(rows, index, {{"RegId", label}, {"Color", region->color}}) < 0 ||
            imgregionfeat_save(imgregion_features(region), rows, index) < 0)
            return -1;
        // A region without a visible pixel would be missed by the scan on loading, and its row
        // would find no partner.
        loadable = loadable && shows_in(image_dscr(&labels), region, label);
        ++index;
    }
    return loadable ? 0 : -1;
}

int imgregset_load(imgregset* self, const mrcrd* segments, const mrcrd* rows)
{
    imgregset_clear(self);
    if (segments->empty() || rows->empty())
        return 0;

    Image labels;
    Scoped<rgbregionop> scanner;
    // The scanner puts the regions into `self`, so rows can be matched only after image_analyze
    // has run.
    rgbregionop_config(&scanner, self);
    if (mrcrd_read(segments, 0, {{"Segments", &labels}}) < 0 || image_analyze(&labels, nullptr, &scanner) < 0)
        return -1;
    for (uint32_t index = 0; index < rows->size(); ++index)
        if (load_row(self, rows, index) < 0)
            return -1;
    // Each loaded row has claimed a region of its own, so equal counts mean that no region lacks
    // one. With labels 1, 2 and 3 in the image but rows for 1 and 2 only, both rows load, yet 2
    // differs from 3 and the result is -1.
    return rows->size() == self->size() ? 0 : -1;
}

} // namespace vek
