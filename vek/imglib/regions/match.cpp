/*
 * Pairs a reference region with a compared region and scores how alike they are as the product of
 * three factors, one per feature. Linking joins the two regions to the match through a pair of
 * associations; the feature functions then compare them on first request and keep each result in
 * `features` beside a computed flag. imgregmatch_getMatch goes through these kept values, while
 * imgregmatch_score compares two regions directly without a match, and both end in score_of.
 */
#include <vek/imglib/regions/match.h>
#include <vek/imglib/regions/regionfeat.h>
#include <vek/objects/number.h>

namespace vek {

namespace {

imgregmatch* imgregmatch_construct(imgregmatch* self)
{
    imgregmatchfeat_init(&self->features);
    return assctxt_init(&self->reference) < 0 || assctxt_init(&self->compared) < 0 ? nullptr : self;
}

int give_up(imgregmatch* self)
{
    imgregmatch_clear(self);
    return -1;
}

int first_region(const MatchAssoc& role, const imgregmatch* self, imgregion** region)
{
    imgregion* first = role.first_partner(self);
    if (!first)
        return -1;
    *region = first;
    return 0;
}

// `feature` and `computed` must be the corresponding fields of this match's own features, since
// they are written here despite the const `self`. The validity check comes first, so `compare`
// gets two linked regions, and a value already kept is refused too once a region has gone.
template <auto compare, class T>
int cached_feature(const imgregmatch* self, T& feature, bool32& computed, T* value)
{
    if (!imgregmatch_isValid(self))
        return -1;
    if (!computed)
        compare(assocRegMatchRefAss.first_partner(self), assocRegMatchCmpAss.first_partner(self), &feature);
    computed = true;
    *value = feature;
    return 0;
}

/// Falls from 1 at the ideal value to 0 at the tolerance. Without any tolerance, only the ideal scores.
double falling_score(double value, double ideal, double tolerance)
{
    // Equal ends would divide by zero below, so the score is decided here as 1 or 0.
    if (nearly_equal(tolerance, ideal))
        return nearly_equal(value, ideal);
    // With ideal 0 and tolerance 20, a value of 5 gives 1 - 5 / 20 = 0.75, and from 20 on the
    // result is 0.
    const double score = 1 - (value - ideal) / (tolerance - ideal);
    return score > 0 ? score : 0;
}

double area_score(double quotient, double tolerance)
{
    if (quotient == 0)
        return 0;
    // A region half as large counts like one twice as large: with tolerance 3, the quotients 0.5
    // and 2 both give 1 - 1 / 2 = 0.5.
    const bool invert = quotient < 1 && !nearly_equal(tolerance, 1);
    return falling_score(invert ? 1 / quotient : quotient, 1, tolerance);
}

double score_of(const imgregmatchfeat& pair, const MatchTolerances& tolerances)
{
    return falling_score(pair.center_dist, 0, tolerances.distance) *
           falling_score(pair.color_dev, 0, tolerances.colour) * area_score(pair.area_quot, tolerances.area);
}

} // namespace

VEK_PLAIN_VALUE(imgregmatchfeat);

VEK_CLASS(imgregmatch, objct, .construct = adapt<imgregmatch_construct>,
          .destruct = adapt<imgregmatch_clear>);
constinit const objct_ops vspec_imgregmatch = objct_table(class_imgregmatch);
VEK_PRODUCT(imgregmatch, nullframe);

constinit const MatchAssoc assocRegMatchRefAss = VEK_ASSOC(imgregmatch, reference, imgregion, as_reference);
constinit const MatchAssoc assocRegMatchCmpAss = VEK_ASSOC(imgregmatch, compared, imgregion, as_compared);

int imgregmatch_init(imgregmatch* self)
{
    return construct(&class_imgregmatch, self, nullptr) ? 0 : -1;
}

void imgregmatch_term(imgregmatch* self)
{
    destruct(self);
}

void imgregmatch_clear(imgregmatch* self)
{
    assctxt_clear(&self->compared);
    assctxt_clear(&self->reference);
    imgregmatchfeat_clear(&self->features);
}

int imgregmatch_link(imgregmatch* self, imgregion* reference, imgregion* compared)
{
    // Without this, a second link would leave two partners in a role, which makes the match
    // invalid, and the old features would still pass as computed.
    imgregmatch_clear(self);
    // If the second link fails, give_up also undoes the first, so no half-linked match remains.
    if (!assoc_link(&assocRegMatchRefAss, self, reference) ||
        !assoc_link(&assocRegMatchCmpAss, self, compared))
        return give_up(self);
    return 0;
}

int imgregmatch_copy(imgregmatch* self, const imgregmatch* source)
{
    // Clearing would otherwise empty the source before it is read.
    if (self == source)
        return 0;
    imgregmatch_clear(self);
    // Looping over the partners lets a source that has lost a region give a copy that lacks it
    // too, without an error.
    for (const MatchAssoc* role : {&assocRegMatchRefAss, &assocRegMatchCmpAss})
        for (imgregion* region : role->partners(source))
            if (!assoc_link(role, self, region))
                return give_up(self);
    // The computed flags come along, so the copy gives the kept values without comparing again.
    return imgregmatchfeat_copy(&self->features, &source->features);
}

int imgregmatch_isValid(const imgregmatch* self)
{
    return self->reference.count == 1 && self->compared.count == 1;
}

int imgregmatch_getRefRegion(const imgregmatch* self, imgregion** region)
{
    return first_region(assocRegMatchRefAss, self, region);
}

int imgregmatch_getCmpRegion(const imgregmatch* self, imgregion** region)
{
    return first_region(assocRegMatchCmpAss, self, region);
}

int imgregmatch_feature_center_dist(imgregmatch* self, double* distance)
{
    imgregmatchfeat& pair = self->features;
    return cached_feature<imgregion_compare_center>(self, pair.center_dist, pair.computed.center_dist,
                                                    distance);
}

int imgregmatch_feature_color_dev(imgregmatch* self, uint8_t* deviation)
{
    imgregmatchfeat& pair = self->features;
    return cached_feature<imgregion_compare_color>(self, pair.color_dev, pair.computed.color_dev, deviation);
}

int imgregmatch_feature_area_quot(imgregmatch* self, double* quotient)
{
    imgregmatchfeat& pair = self->features;
    return cached_feature<imgregion_compare_area>(self, pair.area_quot, pair.computed.area_quot, quotient);
}

double imgregmatch_getMatch(imgregmatch* self, double distance_tolerance, double colour_tolerance,
                            double area_tolerance)
{
    imgregmatchfeat pair;
    if (imgregmatch_feature_center_dist(self, &pair.center_dist) < 0 ||
        imgregmatch_feature_color_dev(self, &pair.color_dev) < 0 ||
        imgregmatch_feature_area_quot(self, &pair.area_quot) < 0)
        return 0;
    // Only the raw features are kept, not the score, so the same match can be asked again with
    // other tolerances.
    return score_of(pair, {distance_tolerance, colour_tolerance, area_tolerance});
}

double imgregmatch_score(const imgregion* reference, const imgregion* compared,
                         const MatchTolerances& tolerances)
{
    imgregmatchfeat pair;
    imgregion_compare_center(reference, compared, &pair.center_dist);
    imgregion_compare_color(reference, compared, &pair.color_dev);
    imgregion_compare_area(reference, compared, &pair.area_quot);
    return score_of(pair, tolerances);
}

} // namespace vek
