/*
 * Matches each region of a reference set with its best-scoring partner in a compared set and lists
 * what is left over on either side. A build clears the set, creates and links one match for each
 * reference region that finds a partner, and only then derives the removed and added lists from
 * those matches. The matches live in the set's own register, while the lists are associations to
 * the caller's regions, which the getters copy out. The mean shift is computed on first request
 * and kept until the set is cleared or built again.
 */
#include <vek/imglib/regions/matchset.h>
#include <vek/imglib/regions/regionfeat.h>

#include <unordered_set>

namespace vek {

namespace {

imgregmatch* new_match(imgregmatchset* self)
{
    return static_cast<imgregmatch*>(objctreg_create_objct(&self->matches, nullptr));
}

imgregion* best_partner(const imgregion* region, const imgregset* candidates, double min_score,
                        const MatchTolerances& tolerances)
{
    imgregion* best = nullptr;
    double best_score = 0;
    for (imgregion* candidate : imgregset_regions(candidates)) {
        const double score = imgregmatch_score(region, candidate, tolerances);
        // The first pick must reach min_score, and a later one must beat it strictly: with
        // min_score 0.5, the scores 0.4, 0.6, 0.6 give the second candidate. A min_score of 0
        // accepts even a score of 0.
        if (best ? score > best_score : score >= min_score) {
            best = candidate;
            best_score = score;
        }
    }
    return best;
}

int add_match(imgregmatchset* self, imgregion* reference, imgregion* compared,
              const MatchTolerances& tolerances)
{
    imgregmatch* match = new_match(self);
    if (!match || imgregmatch_link(match, reference, compared) < 0)
        return -1;
    // Scoring makes the match keep its features as they are now.
    imgregmatch_getMatch(match, tolerances.distance, tolerances.colour, tolerances.area);
    return 0;
}

/// Lists under `list` the regions that have `role` in none of this set's own matches.
int list_unmatched(imgregmatchset* self, const MatchSetAssoc& list, const imgregset* regions,
                   const MatchAssoc& role)
{
    // Filling the hash set may throw for want of memory, which must become a return value here.
    return catch_no_memory([&] {
        // The matches are asked rather than the regions, because a region may also be linked to
        // matches of other sets.
        std::unordered_set<const imgregion*> matched;
        for (const imgregmatch* match : imgregmatchset_matches(self))
            matched.insert(role.first_partner(match));
        for (imgregion* region : imgregset_regions(regions))
            if (!matched.contains(region) && !assoc_link(&list, self, region))
                return -1;
        return 0;
    });
}

int copy_listed(const imgregmatchset* self, const MatchSetAssoc& list, imgregset* out)
{
    imgregset_clear(out);
    for (const imgregion* region : list.partners(self)) {
        imgregion* copy;
        // `out` was emptied above, so its size plus one yields the labels 1, 2, 3 in list order.
        if (imgregset_add(out, out->size() + 1, &copy) < 0 || imgregion_copy(copy, region) < 0)
            return -1;
    }
    return 0;
}

dpnt mean_shift(const imgregmatchset* self)
{
    dpnt sum{};
    uint32_t count = 0;
    for (const imgregmatch* match : imgregmatchset_matches(self)) {
        // A match turns invalid when one of its regions is destroyed, and then has no shift to
        // add.
        if (!imgregmatch_isValid(match))
            continue;
        dpnt shift;
        imgregion_compare_center_shift(assocRegMatchRefAss.first_partner(match),
                                       assocRegMatchCmpAss.first_partner(match), &shift);
        sum = {sum.x + shift.x, sum.y + shift.y};
        ++count;
    }
    // Shifts of (2, 0) and (4, 2) give (3, 1); the test on `count` avoids dividing by zero when no
    // match is valid.
    return count ? dpnt{sum.x / count, sum.y / count} : dpnt{};
}

} // namespace

VEK_PLAIN_VALUE(imgregmatchsetfeat);

constinit const MatchSetAssoc assocRegMatchAddAss = VEK_ASSOC(imgregmatchset, added, imgregion, as_added);
constinit const MatchSetAssoc assocRegMatchRemAss = VEK_ASSOC(imgregmatchset, removed, imgregion, as_removed);

int imgregmatchset_init(imgregmatchset* self)
{
    // The handler is looked up by name, so imgregmatch must be registered before a set is
    // initialised; new_match later creates the matches through it.
    const objcthnd* handler = objcthnd_find("imgregmatch");
    if (!handler || assctxt_init(&self->added) < 0 || assctxt_init(&self->removed) < 0)
        return -1;
    objctreg_init(&self->matches, handler);
    return imgregmatchsetfeat_init(&self->features);
}

void imgregmatchset_term(imgregmatchset* self)
{
    imgregmatchset_clear(self);
    objctreg_term(&self->matches);
}

void imgregmatchset_clear(imgregmatchset* self)
{
    assctxt_clear(&self->added);
    assctxt_clear(&self->removed);
    objctreg_clear(&self->matches);
    imgregmatchsetfeat_clear(&self->features);
}

int imgregmatchset_copy(imgregmatchset* self, const imgregmatchset* source)
{
    if (self == source)
        return 0;
    imgregmatchset_clear(self);
    for (const imgregmatch* match : imgregmatchset_matches(source)) {
        imgregmatch* copy = new_match(self);
        if (!copy || imgregmatch_copy(copy, match) < 0)
            return -1;
    }
    return imgregmatchsetfeat_copy(&self->features, &source->features);
}

int imgregmatchset_build(imgregmatchset* self, const imgregset* reference, const imgregset* compared,
                         double min_score, double distance_tolerance, double colour_tolerance,
                         double area_tolerance)
{
    const MatchTolerances tolerances{distance_tolerance, colour_tolerance, area_tolerance};
    // A second build would otherwise add to the earlier matches and lists and go on giving the old
    // mean shift.
    imgregmatchset_clear(self);
    for (imgregion* region : imgregset_regions(reference)) {
        imgregion* partner = best_partner(region, compared, min_score, tolerances);
        if (partner && add_match(self, region, partner, tolerances) < 0)
            return -1;
    }
    if (list_unmatched(self, assocRegMatchRemAss, reference, assocRegMatchRefAss) < 0)
        return -1;
    return list_unmatched(self, assocRegMatchAddAss, compared, assocRegMatchCmpAss);
}

int imgregmatchset_get_removed(const imgregmatchset* self, imgregset* out)
{
    return copy_listed(self, assocRegMatchRemAss, out);
}

int imgregmatchset_get_added(const imgregmatchset* self, imgregset* out)
{
    return copy_listed(self, assocRegMatchAddAss, out);
}

int imgregmatchset_feature_mean_shift(imgregmatchset* self, dpnt* shift)
{
    // Once kept, the mean no longer follows the regions: destroying one afterwards does not alter
    // it.
    if (!self->features.computed)
        self->features = {mean_shift(self), true};
    *shift = self->features.mean_shift;
    return 0;
}

} // namespace vek
