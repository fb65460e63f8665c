// The match: a reference region paired with a compared region, and how alike the two are.
//
// A match owns neither region. It is valid while it is linked with one of each, so destroying a region leaves
// its matches invalid and never dangling. What it has computed stays until it is linked anew or cleared.
#pragma once

#include <vek/imglib/regions/region.h>

namespace vek {

struct imgregmatchfeat {
    double center_dist;
    uint8_t color_dev;
    double area_quot; ///< the area of the reference over that of the compared region

    struct {
        bool32 center_dist, color_dev, area_quot;
    } computed;
};
// Declares imgregmatchfeat_init, imgregmatchfeat_term, imgregmatchfeat_clear, imgregmatchfeat_copy.
VEK_DECLARE_PLAIN_VALUE(imgregmatchfeat);

struct imgregmatch : objct {
    assctxt reference;
    assctxt compared;
    imgregmatchfeat features;
};
VEK_DECLARE_CLASS(imgregmatch, objct_ops);
VEK_DECLARE_PRODUCT(imgregmatch);

using MatchAssoc = Assoc<imgregmatch, assctxt, imgregion, assctxt>;
extern const MatchAssoc assocRegMatchRefAss;
extern const MatchAssoc assocRegMatchCmpAss;

/// 0, or -1 if the products are not registered.
int imgregmatch_init(imgregmatch* self);
void imgregmatch_term(imgregmatch* self);

/// Lets go of the regions and forgets the features.
void imgregmatch_clear(imgregmatch* self);

/// Both replace the links and the features. 0, or -1 with the match cleared when memory runs out.
int imgregmatch_link(imgregmatch* self, imgregion* reference, imgregion* compared);
int imgregmatch_copy(imgregmatch* self, const imgregmatch* source);

int imgregmatch_isValid(const imgregmatch* self);

/// 0, or -1 if there is no such region.
int imgregmatch_getRefRegion(const imgregmatch* self, imgregion** region);
int imgregmatch_getCmpRegion(const imgregmatch* self, imgregion** region);

/// 0, or -1 if the match is not valid.
int imgregmatch_feature_center_dist(imgregmatch* self, double* distance);
int imgregmatch_feature_color_dev(imgregmatch* self, uint8_t* deviation);
int imgregmatch_feature_area_quot(imgregmatch* self, double* quotient);

/// How far each feature may stray before its score has fallen from 1 to 0.
struct MatchTolerances {
    double distance;
    double colour;
    double area; ///< the larger area over the smaller
};

/// The product of the three scores; 0 for a match that is not valid.
double imgregmatch_getMatch(imgregmatch* self, double distance_tolerance, double colour_tolerance,
                            double area_tolerance);

/// The score that a match of these two would have.
double imgregmatch_score(const imgregion* reference, const imgregion* compared,
                         const MatchTolerances& tolerances);

} // namespace vek
