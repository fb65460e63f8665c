/*
 * Computes the features of a region on demand and keeps them in the region's own feature object.
 * The functions that fill it form a chain, in which the shape factors need the ellipse, the
 * ellipse the moments, and the moments the area and centre. Each link calls the one below, returns
 * early if its flags are set, and otherwise computes its whole group and sets them. Queries and
 * comparisons enter the chain where they need it. The cached values hold only as long as every
 * change of a run clears the flags.
 */
#include <vek/imglib/regions/regionfeat.h>

#include <cfloat>
#include <cmath>

namespace vek {

namespace {

/// Saved values of the bulkiness were made with exactly this.
constexpr double coarse_pi = 3.141593F;

// Inside out, so that the first run replaces every side. The right side starts at -INT32_MAX
// because that is the least `behind` can give.
constexpr lrect no_box{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};

/// For a radicand that only rounding can make negative. NaN stays NaN.
double clamped_root(double radicand)
{
    return std::sqrt(radicand < 0 ? 0 : radicand);
}

// Stops at INT32_MAX, where one more would overflow.
int32_t behind(int32_t coordinate)
{
    return coordinate < INT32_MAX ? coordinate + 1 : coordinate;
}

imgregionfeat& with_basics(const imgregion* region)
{
    imgregionfeat& features = *region->features;
    RegionFeatureFlags& computed = features.computed;
    if (computed.area && computed.center && computed.bbox)
        return features;

    // A few runs that reach far out already take the sums of their coordinates past 64 bits.
    using Wide = __int128;
    // The sum of a run's columns is (x1 + x2) * length / 2. The division is exact, because an odd
    // length makes x1 + x2 even. The run 3 to 6 gives 9 * 4 / 2 = 18. The bottom needs no maximum,
    // as the runs are sorted by row and the last one decides.
    int64_t area = 0;
    Wide columns = 0;
    Wide rows = 0;
    lrect box = no_box;
    for (const imgrunlength* run : imgregion_runs(region)) {
        area += run->length();
        columns += (Wide{run->x1} + run->x2) * run->length() / 2;
        rows += Wide{run->y} * run->length();
        box = {std::min(box.left, run->x1), std::min(box.top, run->y), std::max(box.right, behind(run->x2)),
               behind(run->y)};
    }
    const double count = area;
    features.area = area;
    // An empty region gets (0, 0) here instead of 0 / 0.
    features.center =
        area ? dpnt{static_cast<double>(columns) / count, static_cast<double>(rows) / count} : dpnt{};
    features.bbox = box;
    computed.area = computed.center = computed.bbox = true;
    return features;
}

imgregionfeat& with_moments(const imgregion* region)
{
    imgregionfeat& features = with_basics(region);
    RegionFeatureFlags& computed = features.computed;
    if (computed.m11 && computed.m20 && computed.m02 && computed.ia && computed.ib)
        return features;

    // `dy` is the same along a run, so m20 takes one step for each run, while m02 and m11 visit
    // every pixel. A closed formula would round differently from saved features. `x` has 64 bits
    // so that the loop also ends when x2 is INT32_MAX.
    double m11 = 0;
    double m20 = 0;
    double m02 = 0;
    for (const imgrunlength* run : imgregion_runs(region)) {
        const double dy = features.center.y - run->y;
        m20 += dy * dy * run->length();
        for (int64_t x = run->x1; x <= run->x2; ++x) {
            const double dx = features.center.x - x;
            m02 += dx * dx;
            m11 += dx * dy;
        }
    }
    // The eigenvalues are half the trace plus and minus a root. Three pixels in a row give m02 = 2
    // and m20 = m11 = 0, so mean and spread are 1, ia is 2 and ib is 0.
    const double mean = (m20 + m02) * 0.5;
    const double spread = clamped_root(mean * mean - m20 * m02 + m11 * m11);
    features.m11 = m11;
    features.m20 = m20;
    features.m02 = m02;
    features.ia = mean + spread;
    features.ib = mean - spread;
    computed.m11 = computed.m20 = computed.m02 = computed.ia = computed.ib = true;
    return features;
}

imgregionfeat& with_ellipse(const imgregion* region)
{
    imgregionfeat& features = with_moments(region);
    if (features.computed.ellipse)
        return features;

    // For an empty region this is 0 / 0, and the NaN runs on into the radii and the angle.
    const double m11 = features.m11 / features.area;
    const double m20 = features.m20 / features.area;
    const double m02 = features.m02 / features.area;
    const double sum = m20 + m02;
    // A sum of squares needs no clamping, but sum - spread below does: it is zero for a line, and
    // rounding may take it under. A 2 by 2 square has m20 = m02 = 0.25 and m11 = 0 here, so spread
    // is 0 and both radii are 0.5 * sqrt(4) = 1.
    const double spread = std::sqrt(4 * (m11 * m11) + (m20 - m02) * (m20 - m02));
    features.ellipse = {.center = features.center,
                        .ra = 0.5 * std::sqrt(8 * (sum + spread)),
                        .rb = 0.5 * clamped_root(8 * (sum - spread)),
                        .angle = -0.5 * std::atan2(2 * m11, m02 - m20)};
    features.computed.ellipse = true;
    return features;
}

imgregionfeat& with_shape(const imgregion* region)
{
    imgregionfeat& features = with_ellipse(region);
    RegionFeatureFlags& computed = features.computed;
    if (computed.anisometry && computed.bulkiness && computed.structure_factor)
        return features;

    const double ra = features.ellipse.ra;
    const double rb = features.ellipse.rb;
    // A NaN radius is not equal to 0, so an empty region gets NaN here, though its bulkiness is 0.
    // The 2 by 2 square gives anisometry 1, bulkiness about 0.785 and structure factor about
    // -0.215.
    features.anisometry = rb == 0 ? 0 : ra / rb;
    features.bulkiness = features.area == 0 ? 0 : coarse_pi * ra * rb / features.area;
    features.structure_factor = features.anisometry * features.bulkiness - 1;
    computed.anisometry = computed.bulkiness = computed.structure_factor = true;
    return features;
}

// Computes nothing, so `answer` gives -1 unless the flag was set from elsewhere, as loading a
// record does.
imgregionfeat& as_stored(const imgregion* region)
{
    return *region->features;
}

template <class T>
int answer(const imgregionfeat& features, T imgregionfeat::*feature, bool32 RegionFeatureFlags::*flag,
           T* value)
{
    // Without the flag, `*value` stays untouched.
    if (!(features.computed.*flag))
        return -1;
    *value = features.*feature;
    return 0;
}

} // namespace

VEK_PLAIN_VALUE(imgregionfeat);

const imgregionfeat* imgregion_features(const imgregion* self)
{
    return &with_shape(self);
}

// Works because a feature and its flag have the same member name in both structs. The group runs
// first, so the flag is up to date when `answer` tests it.
#define VEK_FEATURE_QUERY(name, member, group)                                                               \
    int imgregion_feature_##name(const imgregion* self, decltype(imgregionfeat::member)* value)              \
    {                                                                                                        \
        return answer(group(self), &imgregionfeat::member, &RegionFeatureFlags::member, value);              \
    }

VEK_FEATURE_QUERY(area, area, with_basics)
VEK_FEATURE_QUERY(center, center, with_basics)
VEK_FEATURE_QUERY(bbox, bbox, with_basics)
VEK_FEATURE_QUERY(m11, m11, with_moments)
VEK_FEATURE_QUERY(m20, m20, with_moments)
VEK_FEATURE_QUERY(m02, m02, with_moments)
VEK_FEATURE_QUERY(ia, ia, with_moments)
VEK_FEATURE_QUERY(ib, ib, with_moments)
VEK_FEATURE_QUERY(ellipse_fit, ellipse, with_ellipse)
VEK_FEATURE_QUERY(anisometry, anisometry, with_shape)
VEK_FEATURE_QUERY(bulkiness, bulkiness, with_shape)
VEK_FEATURE_QUERY(structure_factor, structure_factor, with_shape)
VEK_FEATURE_QUERY(contlength, contlength, as_stored)
VEK_FEATURE_QUERY(circularity, circularity, as_stored)
VEK_FEATURE_QUERY(compactness, compactness, as_stored)
VEK_FEATURE_QUERY(convexity, convexity, as_stored)
VEK_FEATURE_QUERY(circle_fit, circle, as_stored)
VEK_FEATURE_QUERY(rect_fit, rect, as_stored)

int imgregion_compare_area(const imgregion* a, const imgregion* b, double* quotient)
{
    // Held as double, so the quotient keeps its fraction: areas 3 and 2 give 1.5. Two empty
    // regions give DBL_MAX, not NaN.
    const double area_a = with_basics(a).area;
    const double area_b = with_basics(b).area;
    *quotient = area_b == 0 ? DBL_MAX : area_a / area_b;
    return 0;
}

int imgregion_compare_center(const imgregion* a, const imgregion* b, double* distance)
{
    dpnt shift;
    // The result can be ignored, as this call gives only 0. Centres (1, 2) and (4, 6) give the
    // shift (3, 4) and the distance 5.
    imgregion_compare_center_shift(a, b, &shift);
    *distance = std::sqrt(shift.x * shift.x + shift.y * shift.y);
    return 0;
}

int imgregion_compare_center_shift(const imgregion* a, const imgregion* b, dpnt* shift)
{
    const dpnt from = with_basics(a).center;
    const dpnt to = with_basics(b).center;
    *shift = {to.x - from.x, to.y - from.y};
    return 0;
}

int imgregion_compare_color(const imgregion* a, const imgregion* b, uint8_t* deviation)
{
    *deviation = colour_distance(a->color, b->color);
    return 0;
}

} // namespace vek
