// The features of a region: values that describe its shape, computed from its runs when first asked for.
//
// They come in groups, each building on the one before: the basic features, the moments, the ellipse and the
// shape factors. The order of every sum is fixed, because saved features are compared with fresh ones.
#pragma once

#include <vek/imglib/regions/region.h>

namespace vek {

/// The ellipse with the region's area moments. Its angle is in radians, as for a y axis that points up.
struct RegionEllipse {
    dpnt center;
    double ra;
    double rb;
    double angle;
};

struct RegionCircle {
    dpnt center;
    double radius;
};

struct RegionRectangle {
    dpnt center;
    double width;
    double height;
    double angle;
};

/// Which of the features are valid.
struct RegionFeatureFlags {
    bool32 area, center, bbox;
    bool32 m11, m20, m02, ia, ib;
    bool32 ellipse;
    bool32 anisometry, bulkiness, structure_factor;
    bool32 contlength, circularity, compactness, convexity, circle, rect;
};

struct imgregionfeat {
    uint32_t area;
    dpnt center; ///< the mean column and row
    lrect bbox;  ///< right and bottom lie outside

    // The central moments, not divided by the area, and the eigenvalues of their matrix.
    double m11;
    double m20; ///< of the rows
    double m02; ///< of the columns
    double ia;
    double ib;

    RegionEllipse ellipse;

    double anisometry;       ///< ra / rb, or 0 for a line
    double bulkiness;        ///< the area of the ellipse over that of the region
    double structure_factor; ///< anisometry * bulkiness - 1

    // Never computed here; a record may bring them.
    double contlength;
    double circularity;
    double compactness;
    double convexity;
    RegionCircle circle;
    RegionRectangle rect;

    RegionFeatureFlags computed;
};
// Declares imgregionfeat_init, imgregionfeat_term, imgregionfeat_clear, imgregionfeat_copy.
VEK_DECLARE_PLAIN_VALUE(imgregionfeat);

/// The features of a region, with every group computed.
const imgregionfeat* imgregion_features(const imgregion* self);

/// These give 0. An empty region has its centre at (0, 0), a box turned inside out, and NaN for the radii and
/// the angle of its ellipse, its anisometry and its structure factor.
int imgregion_feature_area(const imgregion* self, uint32_t* value);
int imgregion_feature_center(const imgregion* self, dpnt* value);
int imgregion_feature_bbox(const imgregion* self, lrect* value);
int imgregion_feature_m11(const imgregion* self, double* value);
int imgregion_feature_m20(const imgregion* self, double* value);
int imgregion_feature_m02(const imgregion* self, double* value);
int imgregion_feature_ia(const imgregion* self, double* value);
int imgregion_feature_ib(const imgregion* self, double* value);
int imgregion_feature_ellipse_fit(const imgregion* self, RegionEllipse* value);
int imgregion_feature_anisometry(const imgregion* self, double* value);
int imgregion_feature_bulkiness(const imgregion* self, double* value);
int imgregion_feature_structure_factor(const imgregion* self, double* value);

/// These give 0 and the stored value if there is one, else -1.
int imgregion_feature_contlength(const imgregion* self, double* value);
int imgregion_feature_circularity(const imgregion* self, double* value);
int imgregion_feature_compactness(const imgregion* self, double* value);
int imgregion_feature_convexity(const imgregion* self, double* value);
int imgregion_feature_circle_fit(const imgregion* self, RegionCircle* value);
int imgregion_feature_rect_fit(const imgregion* self, RegionRectangle* value);

// Comparisons, which all give 0.

/// The area of `a` over that of `b`; the largest double if `b` is empty.
int imgregion_compare_area(const imgregion* a, const imgregion* b, double* quotient);
int imgregion_compare_center(const imgregion* a, const imgregion* b, double* distance);

/// The way from the centre of `a` to that of `b`.
int imgregion_compare_center_shift(const imgregion* a, const imgregion* b, dpnt* shift);

/// The largest difference in any channel.
int imgregion_compare_color(const imgregion* a, const imgregion* b, uint8_t* deviation);

} // namespace vek
