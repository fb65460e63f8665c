#include <vek/imglib/align/corr_align.h>
#include <vek/objects/number.h>
#include <vek/objects/prodreg.h>

#include <optional>

namespace vek {

namespace {

constexpr int32_t most_levels = 30;
constexpr uint32_t most_candidates = 500;
constexpr int candidates_per_step = 5;

/// How far the finer levels look around what the level before gave.
constexpr int32_t test_reach = 4;
constexpr int32_t search_reach = 2;

bool usable_levels(const img_align_par& par)
{
    return par.levels >= 0 && par.levels <= most_levels;
}

bool usable_range(const dpnt& range)
{
    return std::isfinite(range.x) && std::isfinite(range.y) && range.x >= 0 && range.y >= 0;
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
Verdict corr_align_position_test(corr_align* self, const dpnt& range, lpnt& position)
{
    int32_t level = self->par.levels;
    Verdict verdict = test_at_level(self, level, position, at_level(range, level));
    while (verdict == Verdict::passed && level > 0) {
        position = {2 * position.x, 2 * position.y};
        verdict = test_at_level(self, --level, position, {test_reach, test_reach});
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

struct Match {
    lpnt corner; ///< the pattern's top-left one, in the search region
    uint8_t value;
};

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

/// The best match at one level: near that of the coarser level, or anywhere if there is none.
std::optional<Match> corr_align_find_corr_max(corr_align* self, int32_t level, std::optional<Match> coarser)
{
    Image img;
    Image pattern;
    if (imgpyramid_get(&self->imgpyr, level, &img) < 0 || imgpyramid_get(&self->patpyr, level, &pattern) < 0)
        return {};
    const lpnt size = size_of(img);
    const lpnt half{(size_of(pattern).x - 1) / 2, (size_of(pattern).y - 1) / 2};
    const lrect odd_part{0, 0, 2 * half.x + 1, 2 * half.y + 1};
    if (odd_part.right > size.x || odd_part.bottom > size.y)
        return {};

    lrect centres{half.x, half.y, size.x - half.x, size.y - half.y};
    if (coarser)
        centres = rect_around({2 * coarser->corner.x + half.x, 2 * coarser->corner.y + half.y},
                              {search_reach, search_reach});
    Image matches;
    if (image_redef(&matches, imgspec_grey, centres.right - centres.left, centres.bottom - centres.top) < 0 ||
        rgbcorrop_config(&self->corrop, &pattern, &odd_part) < 0 ||
        image_filter(&img, &centres, &matches, nullptr, &self->corrop) < 0 ||
        image_analyze(&matches, nullptr, &self->maxop) < 0)
        return {};
    const bwmaxcorrop& best = self->maxop;
    return Match{{centres.left + best.x - half.x, centres.top + best.y - half.y}, best.value};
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

    int32_t level = self->par.levels;
    std::optional<Match> match = corr_align_find_corr_max(self, level, {});
    while (match && level > 0)
        match = corr_align_find_corr_max(self, --level, match);

    // Where nothing resembles the pattern, the best match is only where the scan began.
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
