#include <vek/imglib/align/corr_align.h>
#include <vek/imglib/align/cross_sums.h>
#include <vek/objects/number.h>
#include <vek/objects/prodreg.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace vek {

namespace {

constexpr int32_t most_levels = 30;
constexpr uint32_t most_candidates = 500;
constexpr int candidates_per_step = 5;

/// How far a finer level looks around what the level before gave: in learning, each level between the
/// coarsest and level 0; in a search, each level below the first.
constexpr int32_t test_reach = 4;
constexpr int32_t search_reach = 2;

bool usable_levels(const img_align_par& par)
{
    return par.levels >= 0 && par.levels <= most_levels;
}

/// A model whose range is (0, 0) is not defined, so no model is built for it.
bool usable_range(const dpnt& range)
{
    return std::isfinite(range.x) && std::isfinite(range.y) && range.x >= 0 && range.y >= 0 &&
           (range.x > 0 || range.y > 0);
}

lpnt size_of(const image& img)
{
    const lrect whole = area_whole(image_dscr(&img));
    return {whole.right, whole.bottom};
}

/// Edges beyond 32 bits stop there, which is outside every image.
lrect rect_of(double left, double top, double right, double bottom)
{
    return {saturate<int32_t>(left), saturate<int32_t>(top), saturate<int32_t>(right),
            saturate<int32_t>(bottom)};
}

lrect rect_around(lpnt centre, dpnt half)
{
    return rect_of(centre.x - half.x, centre.y - half.y, centre.x + half.x + 1, centre.y + half.y + 1);
}

/// A length in the whole pixels of a level.
dpnt at_level(dpnt length, int32_t level)
{
    return {std::trunc(std::ldexp(length.x, -level)), std::trunc(std::ldexp(length.y, -level))};
}

dpnt pattern_half(const corr_align* self, int32_t level)
{
    return at_level({static_cast<double>(self->par.hw), static_cast<double>(self->par.hh)}, level);
}

int corr_align_pyramid_build(corr_align* self, const image* img, const lrect* rect, imgpyramid* pyramid)
{
    Image copy;
    if (!usable_levels(self->par) || (rect && image_filter(img, rect, &copy, nullptr, &self->cpyop) < 0) ||
        imgpyramid_set(pyramid, rect ? &copy : img, &self->zoomop) < 0)
        return -1;
    return imgpyramid_calculate(pyramid, self->par.levels) == 1 ? 0 : -1;
}

// Learning

void end_build(corr_align* self)
{
    for (bwvalpos* candidate : elements<bwvalpos>(self->cands))
        bwvalpos_drop(self->hnd, &self->cands, candidate);
    imgpyramid_clear(&self->imgpyr);
    self->state = AlignState::idle;
}

/// The positions of the coarsest level whose pattern stays inside the reference at any displacement. This is
/// reckoned at level 0: a coarse pattern and range are both rounded down, and would leave too little room.
lrect roomy_positions(const img_align_par& par, lpnt size, const dpnt& range)
{
    const dpnt margin{std::trunc(range.x) + par.hw, std::trunc(range.y) + par.hh};
    const auto first_from = [&](double edge) { return std::ceil(std::ldexp(edge, -par.levels)); };
    return rect_of(first_from(margin.x), first_from(margin.y), first_from(size.x - margin.x),
                   first_from(size.y - margin.y));
}

/// Lists the best textured of those positions.
int find_candidates(corr_align* self, const image* reference, const dpnt& range)
{
    const int32_t level = self->par.levels;
    Image coarse;
    if (self->par.hw < 0 || self->par.hh < 0 || imgpyramid_get(&self->imgpyr, level, &coarse) < 0)
        return -1;
    const lpnt size = size_of(coarse);
    const dpnt half = pattern_half(self, level);
    const lrect inner = roomy_positions(self->par, size_of(*reference), range);
    const lpnt radius{static_cast<int32_t>(half.x), static_cast<int32_t>(half.y)};

    Image texture;
    rgbclipgripop_config(&self->gripop, radius.x, radius.y, 0);
    if (area_empty(inner) || image_redef(&texture, imgspec_grey, size.x, size.y) < 0 ||
        image_filter(&coarse, &inner, &texture, &inner, &self->gripop) < 0)
        return -1;

    const double strongest = self->gripop.maxvalue;
    const bool textured = strongest > self->par.contrast && strongest != 0;
    const uint8_t threshold =
        textured ? saturate<uint8_t>(UINT8_MAX * self->par.contrast / strongest) : UINT8_MAX;
    bwmaxlistop_config(&self->maxlistop, &self->cands, threshold, radius.x, radius.y, most_candidates, true);
    return image_analyze(&texture, nullptr, &self->maxlistop);
}

/// A peak has no neighbour that is higher, nor one as high that comes before it in reading order.
bool is_peak(const imgdscr* img, int32_t x, int32_t y)
{
    const lrect block = rect_around({x, y}, {1, 1});
    const lrect neighbours = area_clipped(img, &block);
    for (int32_t j = neighbours.top; j < neighbours.bottom; ++j)
        for (int32_t i = neighbours.left; i < neighbours.right; ++i) {
            const bool earlier = std::pair(j, i) < std::pair(y, x);
            if (img->lines[j][i] > img->lines[y][x] || (earlier && img->lines[j][i] == img->lines[y][x]))
                return false;
        }
    return true;
}

bool has_single_peak(const imgdscr* img, uint8_t threshold)
{
    const lrect whole = area_whole(img);
    int peaks = 0;
    for (int32_t y = 0; y < whole.bottom && peaks < 2; ++y)
        for (int32_t x = 0; x < whole.right; ++x)
            peaks += img->lines[y][x] > threshold && is_peak(img, x, y);
    return peaks == 1;
}

enum class Verdict { failure, rejected, passed };

Verdict test_at_level(corr_align* self, int32_t level, lpnt position, dpnt reach)
{
    const lrect pattern = rect_around(position, pattern_half(self, level));
    Image img;
    if (imgpyramid_get(&self->imgpyr, level, &img) < 0 || image_analyze(&img, &pattern, &self->clipop) < 0)
        return Verdict::failure;
    if (self->clipop.clipped)
        return Verdict::rejected;

    const lrect wanted = rect_around(position, reach);
    const lrect searched = area_clipped(image_dscr(&img), &wanted);
    Image matches;
    if (rgbcorrop_config(&self->corrop, &img, &pattern) < 0 ||
        image_filter(&img, &searched, &matches, nullptr, &self->corrop) < 0)
        return Verdict::failure;
    const uint8_t threshold = saturate<uint8_t>(UINT8_MAX * self->par.uniqueness);
    return has_single_peak(image_dscr(&matches), threshold) ? Verdict::passed : Verdict::rejected;
}

/// Follows a candidate down the levels. The position of one that passes ends at level 0.
///
/// A search looks at every displacement within the range of wherever the pattern has gone, so it meets all
/// that lies within twice the range of the pattern. At level 0, where a search decides, the pattern must be
/// unique in all of that. The coarsest level need not be: a search follows several of its peaks.
Verdict corr_align_position_test(corr_align* self, const dpnt& range, lpnt& position)
{
    const auto reach = [&](int32_t level) {
        if (level == 0)
            return dpnt{2 * range.x, 2 * range.y};
        return level == self->par.levels ? at_level(range, level) : dpnt{test_reach, test_reach};
    };
    int32_t level = self->par.levels;
    Verdict verdict = test_at_level(self, level, position, reach(level));
    while (verdict == Verdict::passed && level > 0) {
        position = {2 * position.x, 2 * position.y};
        --level;
        verdict = test_at_level(self, level, position, reach(level));
    }
    return verdict;
}

int make_model(corr_align* self, const image* reference, const dpnt& range, lpnt position)
{
    const lrect area = rect_around(position, pattern_half(self, 0));
    Image pattern;
    if (image_filter(reference, &area, &pattern, nullptr, &self->cpyop) < 0)
        return -1;
    self->model.Range = range;
    self->model.Pos = position;
    image_copy(&self->model.Pattern, &pattern);
    return corr_align_pyramid_build(self, &pattern, nullptr, &self->patpyr);
}

int test_candidates(corr_align* self, const image* reference, const dpnt& range)
{
    for (int tested = 0; self->cands.first; ++tested) {
        if (tested == candidates_per_step)
            return 1;
        auto* candidate = element_of<bwvalpos>(self->cands.first);
        lpnt position{candidate->x, candidate->y};
        bwvalpos_drop(self->hnd, &self->cands, candidate);

        const Verdict verdict = corr_align_position_test(self, range, position);
        if (verdict != Verdict::rejected)
            return verdict == Verdict::passed ? make_model(self, reference, range, position) : -1;
    }
    return -1;
}

int build_step(corr_align* self, const image* reference, const dpnt& range)
{
    if (self->state == AlignState::idle) {
        if (image_dscr(reference)->spec != imgspec_colour ||
            corr_align_pyramid_build(self, reference, nullptr, &self->imgpyr) < 0 ||
            find_candidates(self, reference, range) < 0)
            return -1;
        self->state = AlignState::building;
    }
    Image held;
    if (imgpyramid_get(&self->imgpyr, 0, &held) < 0 || !imgrep_equal(held.rep, reference->rep))
        return -1;
    return test_candidates(self, reference, range);
}

// Searching
//
// At the coarsest level a pattern and a picture that is not shifted by a whole coarse pixel are sampled at
// different phases, so a repeat of the texture there may outscore the true place. The strongest few peaks
// are therefore each followed down to level 0, and the best of them at full resolution wins. There, too,
// neighbours of a smooth picture round alike; such a tie goes to the higher exact correlation.

/// All that the pattern covers at any displacement within the range, as far as it is in the image.
lrect search_region(const PatternModel& model, const image* img)
{
    const auto& [position, range] = std::tie(model.Pos, model.Range);
    const lpnt half{size_of(model.Pattern).x / 2, size_of(model.Pattern).y / 2};
    const lrect region =
        rect_of(std::trunc(position.x - range.x) - half.x, std::trunc(position.y - range.y) - half.y,
                std::trunc(position.x + range.x) + half.x + 1, std::trunc(position.y + range.y) + half.y + 1);
    return area_clipped(image_dscr(img), &region);
}

/// The most peaks that the coarsest level hands down.
constexpr int handed_down = 8;

/// How far below the best match at a finer level another may lie and still be followed.
constexpr int contender_margin = 32;

struct Match {
    lpnt corner;       ///< the pattern's top-left one, in the search region
    uint8_t value = 0; ///< the correlation in 8 bits
    double exact = 0;  ///< the correlation before rounding, once it is needed to settle a tie
};

bool better(const Match& a, const Match& b)
{
    return a.value != b.value ? a.value > b.value : a.exact > b.exact;
}

/// One level of the search region and of the pattern, of which the part of odd size is used.
struct SearchLevel {
    Image img;
    Image pattern;
    lpnt half;
};

std::optional<SearchLevel> search_level(corr_align* self, int32_t level)
{
    SearchLevel at;
    if (imgpyramid_get(&self->imgpyr, level, &at.img) < 0 ||
        imgpyramid_get(&self->patpyr, level, &at.pattern) < 0)
        return {};
    const lpnt size = size_of(at.img);
    at.half = {(size_of(at.pattern).x - 1) / 2, (size_of(at.pattern).y - 1) / 2};
    const lrect odd_part{0, 0, 2 * at.half.x + 1, 2 * at.half.y + 1};
    if (odd_part.right > size.x || odd_part.bottom > size.y ||
        rgbcorrop_config(&self->corrop, &at.pattern, &odd_part) < 0)
        return {};
    return at;
}

/// The 8-bit correlation at every pattern centre in `centres`.
int correlate_at(corr_align* self, const SearchLevel& at, const lrect& centres, Image& matches)
{
    return image_redef(&matches, imgspec_grey, centres.right - centres.left, centres.bottom - centres.top) <
                       0 ||
                   image_filter(&at.img, &centres, &matches, nullptr, &self->corrop) < 0
               ? -1
               : 0;
}

/// The correlation that the filter rounds, at one centre: its sums and squares repeat the edge pixels, its
/// products leave them out.
double exact_correlation(const SearchLevel& at, lpnt centre)
{
    const imgdscr* img = image_dscr(&at.img);
    const imgdscr* pattern = image_dscr(&at.pattern);
    const lrect whole = area_whole(img);
    int64_t sums[3] = {};
    int64_t weights[3] = {};
    int64_t squares = 0;
    int64_t weight_squares = 0;
    int64_t products = 0;
    for (int32_t j = -at.half.y; j <= at.half.y; ++j)
        for (int32_t i = -at.half.x; i <= at.half.x; ++i) {
            const int32_t x = std::clamp(centre.x + i, 0, whole.right - 1);
            const int32_t y = std::clamp(centre.y + j, 0, whole.bottom - 1);
            const bool inside = x == centre.x + i && y == centre.y + j;
            for (int c = 0; c < 3; ++c) {
                const int64_t v = img->lines[y][3 * x + c];
                const int64_t t = pattern->lines[j + at.half.y][3 * (i + at.half.x) + c];
                sums[c] += v;
                weights[c] += t;
                squares += v * v;
                weight_squares += t * t;
                products += inside ? v * t : 0;
            }
        }
    const double pixels = static_cast<double>(2 * at.half.x + 1) * (2 * at.half.y + 1);
    double expected = 0;
    double squared_sums = 0;
    double squared_weights = 0;
    for (int c = 0; c < 3; ++c) {
        expected += static_cast<double>(weights[c]) / pixels * static_cast<double>(sums[c]);
        squared_sums += static_cast<double>(sums[c]) * static_cast<double>(sums[c]);
        squared_weights += static_cast<double>(weights[c]) * static_cast<double>(weights[c]);
    }
    const double scale = std::sqrt(spread(static_cast<double>(squares), squared_sums, pixels)) *
                         std::sqrt(spread(static_cast<double>(weight_squares), squared_weights, pixels));
    const double covariance = static_cast<double>(products) - expected;
    return std::min(scale, covariance) > 0 ? covariance / scale : 0;
}

/// The best match among the centres of `matches` that lie within the search reach of `around`, or none when
/// the maximum search fails. At level 0 equal values are told apart by their exact correlation.
std::optional<Match> best_near(corr_align* self, const SearchLevel& at, const image& matches,
                               const lrect& centres, lpnt around, bool finest)
{
    const lrect near =
        rect_around({around.x - centres.left, around.y - centres.top}, {search_reach, search_reach});
    if (image_analyze(&matches, &near, &self->maxop) < 0)
        return {};
    const imgdscr* found = image_dscr(&matches);
    const lrect within = area_clipped(found, &near);
    const uint8_t top = self->maxop.value;
    // Where nothing correlates the maximum stays at (0, 0); the first centre near by stands for them all.
    const lpnt first = top > 0 ? lpnt{self->maxop.x, self->maxop.y} : lpnt{within.left, within.top};
    const auto match_at = [&](int32_t x, int32_t y) {
        return Match{{centres.left + x - at.half.x, centres.top + y - at.half.y}, found->lines[y][x]};
    };
    Match best = match_at(first.x, first.y);
    if (!finest || top == 0)
        return best;
    // The maximum is the first of its value in reading order, so any tie follows it.
    bool settled = false;
    for (int32_t y = first.y; y < within.bottom; ++y)
        for (int32_t x = y == first.y ? first.x + 1 : within.left; x < within.right; ++x)
            if (found->lines[y][x] == top) {
                if (!settled)
                    best.exact = exact_correlation(at, {centres.left + first.x, centres.top + first.y});
                settled = true;
                Match here = match_at(x, y);
                here.exact = exact_correlation(at, {centres.left + x, centres.top + y});
                best = better(here, best) ? here : best;
            }
    return best;
}

/// The strongest peaks of the coarsest level, strongest first, at most `handed_down` of them.
int coarse_peaks(corr_align* self, int32_t level, std::span<Match, handed_down> peaks, const SearchLevel& at)
{
    const lpnt size = size_of(at.img);
    const lrect centres{at.half.x, at.half.y, size.x - at.half.x, size.y - at.half.y};
    Image matches;
    if (correlate_at(self, at, centres, matches) < 0)
        return -1;
    const imgdscr* found = image_dscr(&matches);
    const lrect whole = area_whole(found);
    int count = 0;
    for (int32_t y = 0; y < whole.bottom; ++y)
        for (int32_t x = 0; x < whole.right; ++x) {
            const uint8_t value = found->lines[y][x];
            if (value == 0 || (count == handed_down && value <= peaks.back().value) || !is_peak(found, x, y))
                continue;
            int place = std::min(count, handed_down - 1);
            while (place > 0 && peaks[place - 1].value < value) {
                peaks[place] = peaks[place - 1];
                --place;
            }
            peaks[place] = {{centres.left + x - at.half.x, centres.top + y - at.half.y}, value};
            count = std::min(count + 1, handed_down);
        }
    if (level == 0)
        for (Match& peak : peaks.first(count)) {
            const lpnt centre{peak.corner.x + at.half.x, peak.corner.y + at.half.y};
            const std::optional<Match> best = best_near(self, at, matches, centres, centre, true);
            if (!best)
                return -1;
            peak = *best;
        }
    return count;
}

/// Follows a match of the coarser level to the best one close by at this level.
std::optional<Match> corr_align_find_corr_max(corr_align* self, int32_t level, const SearchLevel& at,
                                              const Match& coarser)
{
    const lpnt around{2 * coarser.corner.x + at.half.x, 2 * coarser.corner.y + at.half.y};
    const lrect centres = rect_around(around, {search_reach, search_reach});
    Image matches;
    if (correlate_at(self, at, centres, matches) < 0)
        return {};
    return best_near(self, at, matches, centres, around, level == 0);
}

/// Below the coarsest level the phases differ by less, and a true match stays close to the best one. Keeps
/// those matches in their order, each place once; gives their number.
int keep_contenders(std::span<Match> matches)
{
    uint8_t top = 0;
    for (const Match& match : matches)
        top = std::max(top, match.value);
    int kept = 0;
    for (const Match& match : matches) {
        const bool again = std::any_of(matches.begin(), matches.begin() + kept,
                                       [&](const Match& other) { return other.corner == match.corner; });
        if (match.value + contender_margin >= top && !again)
            matches[kept++] = match;
    }
    return kept;
}

/// Where a search starts. A range that spans no more pixels of a level than the finer levels look around
/// anyway leaves that level too little to choose from, and white noise sampled at the wrong phase nothing at
/// all to go by; the next finer level costs little more there.
int32_t first_level(const corr_align* self)
{
    const double widest = std::max(self->model.Range.x, self->model.Range.y);
    int32_t level = self->par.levels;
    while (level > 0 && at_level({widest, widest}, level).x <= search_reach)
        --level;
    return level;
}

/// The best match over the whole search region, or none where nothing correlates.
std::optional<Match> search(corr_align* self)
{
    int32_t level = first_level(self);
    std::optional<SearchLevel> at = search_level(self, level);
    std::array<Match, handed_down> peaks;
    int count = at ? coarse_peaks(self, level, peaks, *at) : -1;
    if (count <= 0)
        return {};
    while (level > 0) {
        if (!(at = search_level(self, --level)))
            return {};
        for (Match& peak : std::span(peaks).first(count)) {
            const std::optional<Match> finer = corr_align_find_corr_max(self, level, *at, peak);
            if (!finer)
                return {};
            peak = *finer;
        }
        if (level > 0)
            count = keep_contenders(std::span(peaks).first(count));
    }
    // Peaks that ended alike are told apart by their exact correlation too.
    const auto settled = [&](Match& match) {
        if (match.exact == 0 && match.value > 0)
            match.exact = exact_correlation(*at, {match.corner.x + at->half.x, match.corner.y + at->half.y});
    };
    Match* best = &peaks[0];
    for (Match& peak : std::span(peaks).first(count).subspan(1)) {
        if (peak.value == best->value && peak.corner != best->corner) {
            settled(peak);
            settled(*best);
        }
        best = better(peak, *best) ? &peak : best;
    }
    return *best;
}

// The object

corr_align* corr_align_construct(corr_align* self, const img_align_par* par)
{
    self->hnd = prodreg_find("bwvalpos");
    if (!self->hnd || imgpyramid_init(&self->imgpyr) < 0)
        return nullptr;
    imgpyramid_init(&self->patpyr);
    if (corr_align_mdl_init(&self->model) < 0) {
        imgpyramid_term(&self->patpyr);
        imgpyramid_term(&self->imgpyr);
        return nullptr;
    }
    self->state = AlignState::idle;
    self->par = *par;
    list_init(&self->cands);
    rgbhalveop_init(&self->zoomop);
    rgbclipgripop_init(&self->gripop);
    rgbclipop_init(&self->clipop);
    rgbcpyop_init(&self->cpyop);
    rgbcorrop_init(&self->corrop);
    bwmaxlistop_init(&self->maxlistop, self->hnd);
    bwmaxcorrop_init(&self->maxop);
    return self;
}

void corr_align_destruct(corr_align* self)
{
    end_build(self);
    bwmaxcorrop_term(&self->maxop);
    bwmaxlistop_term(&self->maxlistop);
    rgbcorrop_term(&self->corrop);
    rgbcpyop_term(&self->cpyop);
    rgbclipop_term(&self->clipop);
    rgbclipgripop_term(&self->gripop);
    rgbhalveop_term(&self->zoomop);
    imgpyramid_term(&self->patpyr);
    imgpyramid_term(&self->imgpyr);
    corr_align_mdl_term(&self->model);
}

} // namespace

VEK_CLASS(corr_align, img_align, .construct = adapt<corr_align_construct>,
          .destruct = adapt<corr_align_destruct>);
constinit const img_align_ops vspec_corr_align =
    extend<img_align_ops>(optable{&class_corr_align}, {.model_build = adapt<__corr_align_model_build>,
                                                       .getModel = adapt<__corr_align_getModel>,
                                                       .setModel = adapt<__corr_align_setModel>,
                                                       .offset_find = adapt<__corr_align_offset_find>,
                                                       .abort = adapt<__corr_align_abort>});

int corr_align_init(corr_align* self, const img_align_par* par)
{
    return construct(&class_corr_align, self, const_cast<img_align_par*>(par)) ? 0 : -1;
}

void corr_align_term(corr_align* self)
{
    destruct(self);
}

int __corr_align_model_build(corr_align* self, const image* reference, const dpnt* range)
{
    const int result = usable_range(*range) ? build_step(self, reference, *range) : -1;
    if (result != 1)
        end_build(self);
    return result;
}

int __corr_align_getModel(corr_align* self, img_align_mdl* model)
{
    return ops(model).copy(model, &self->model);
}

int __corr_align_setModel(corr_align* self, const img_align_mdl* model)
{
    ops(&self->model).copy(&self->model, model);
    imgpyramid_clear(&self->patpyr);

    // What cannot be searched for is still a model to hold; it is the search that fails.
    const image* pattern = &self->model.Pattern;
    if (image_dscr(pattern)->spec != imgspec_colour || !usable_levels(self->par))
        return 0;
    return corr_align_pyramid_build(self, pattern, nullptr, &self->patpyr);
}

int __corr_align_offset_find(corr_align* self, const image* img, dpnt* offset, double* score)
{
    const ScopeExit release([self] { imgpyramid_clear(&self->imgpyr); });
    const corr_align_mdl& model = self->model;
    if (!ops(&model).isDefined(&model) || !usable_range(model.Range))
        return -1;
    const lrect region = search_region(model, img);
    if (corr_align_pyramid_build(self, img, &region, &self->imgpyr) < 0)
        return -1;

    const std::optional<Match> match = search(self);
    if (!match || match->value == 0)
        return -1;

    const lpnt size = size_of(model.Pattern);
    const lpnt centre{region.left + match->corner.x + size.x / 2, region.top + match->corner.y + size.y / 2};
    *offset = {static_cast<double>(centre.x) - model.Pos.x, static_cast<double>(centre.y) - model.Pos.y};
    *score = match->value / double{UINT8_MAX};
    return 0;
}

int __corr_align_abort(corr_align* self)
{
    end_build(self);
    return 0;
}

} // namespace vek
