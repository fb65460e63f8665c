// The match set: what became of the regions of a reference set in a compared set, such as the same scene
// later.
//
// Each reference region is matched with the compared region most like it, or else is "removed". A compared
// region may be chosen by several, and is "added" if it is chosen by none. Match sets over the same regions
// do not affect each other. Unless a function says otherwise it gives 0, or -1 when memory runs out; what was
// done so far then stays.
#pragma once

#include <vek/imglib/regions/match.h>
#include <vek/imglib/regions/regset.h>

namespace vek {

struct imgregmatchsetfeat {
    dpnt mean_shift;
    bool32 computed;
};
// Declares imgregmatchsetfeat_init, imgregmatchsetfeat_term, imgregmatchsetfeat_clear,
// imgregmatchsetfeat_copy.
VEK_DECLARE_PLAIN_VALUE(imgregmatchsetfeat);

struct imgregmatchset {
    assctxt added;
    assctxt removed;
    objctreg matches;
    imgregmatchsetfeat features;
};

using MatchSetAssoc = Assoc<imgregmatchset, assctxt, imgregion, assctxt>;
extern const MatchSetAssoc assocRegMatchAddAss;
extern const MatchSetAssoc assocRegMatchRemAss;

/// -1 if the products are not registered.
int imgregmatchset_init(imgregmatchset* self);
void imgregmatchset_term(imgregmatchset* self);
void imgregmatchset_clear(imgregmatchset* self);

/// Copies the matches and the mean shift. The lists of added and removed regions are left empty.
int imgregmatchset_copy(imgregmatchset* self, const imgregmatchset* source);

/// Compares every pair. A match needs at least `min_score`; among equals, the first compared region wins.
int imgregmatchset_build(imgregmatchset* self, const imgregset* reference, const imgregset* compared,
                         double min_score, double distance_tolerance, double colour_tolerance,
                         double area_tolerance);

/// Replace the regions of `out` with copies, labelled from 1 up.
int imgregmatchset_get_removed(const imgregmatchset* self, imgregset* out);
int imgregmatchset_get_added(const imgregmatchset* self, imgregset* out);

/// The mean way from reference to compared centre over the valid matches, or (0, 0). It is computed once for
/// each build. Gives 0.
int imgregmatchset_feature_mean_shift(imgregmatchset* self, dpnt* shift);

/// The matches in the order of their reference regions, for a range-for.
inline auto imgregmatchset_matches(const imgregmatchset* self)
{
    return elements<imgregmatch>(self->matches.objects);
}

} // namespace vek
