#include <vek/imglib/regions/region.h>
#include <vek/imglib/regions/regionfeat.h>
#include <vek/imglib/regions/regset.h>
#include <vek/objects/prodreg.h>

#include <cmath>
#include <optional>

namespace vek {

namespace {

constexpr assctxt imgregion::*contexts[] = {&imgregion::as_reference, &imgregion::as_compared,
                                            &imgregion::as_added, &imgregion::as_removed};

imgrunlength* next_run(const imgrunlength* run)
{
    return element_of<imgrunlength>(node_of(run)->next);
}

/// The first run that does not end before that pixel in raster order, or null.
imgrunlength* first_run_reaching(const imgregion* self, int32_t y, int64_t x)
{
    const auto ends_before = [&](const imgrunlength* run) {
        return run->y < y || (run->y == y && run->x2 < x);
    };
    // Work in raster order happens at the end, behind the last run or touching it.
    imgrunlength* last = element_of<imgrunlength>(self->runs.last);
    if (!last || ends_before(last))
        return nullptr;
    if (self->runs.count > 1 && ends_before(element_of<imgrunlength>(self->runs.last->prev)))
        return last;

    imgrunlength* run = element_of<imgrunlength>(self->runs.first);
    while (ends_before(run))
        run = next_run(run);
    return run;
}

bool starts_by(const imgrunlength* run, int32_t y, int64_t x)
{
    return run && run->y == y && run->x1 <= x;
}

/// Links a new run in front of `position` (null: at the end).
int insert_run(imgregion* self, const imgrunlength* position, const imgrunlength& value)
{
    auto* run = static_cast<imgrunlength*>(ops(self->run_handler).create_obj(self->run_handler, nullptr));
    if (!run)
        return -1;
    *run = value;
    list_insert(&self->runs, position ? node_of(position) : nullptr, node_of(run));
    return 0;
}

/// Gives the run that followed.
imgrunlength* erase_run(imgregion* self, imgrunlength* run)
{
    lnode* next = list_erase(&self->runs, node_of(run));
    ops(self->run_handler).destroy_obj(self->run_handler, run);
    return element_of<imgrunlength>(next);
}

/// Walks the edges of a region: the first column of each run, and the column behind it.
class EdgeCursor {
public:
    using Edge = std::pair<int64_t, int64_t>; ///< row and column
    static constexpr Edge past_the_end{INT64_MAX, INT64_MAX};

    explicit EdgeCursor(const imgregion* region) : run_(element_of<imgrunlength>(region->runs.first)) {}

    Edge edge() const
    {
        return run_ ? Edge(run_->y, inside_ ? int64_t{run_->x2} + 1 : run_->x1) : past_the_end;
    }

    bool inside() const { return inside_; }

    /// Steps over the next edge if it is that one.
    void cross(Edge crossed)
    {
        if (edge() != crossed)
            return;
        if (inside_)
            run_ = next_run(run_);
        inside_ = !inside_;
    }

private:
    const imgrunlength* run_;
    bool inside_ = false;
};

/// An offset in whole pixels, halves rounded up.
struct PixelOffset {
    int64_t x;
    int64_t y;
};

bool fits_32_bits(int64_t coordinate)
{
    return coordinate >= INT32_MIN && coordinate <= INT32_MAX;
}

/// None unless both are whole numbers of 32 bits once rounded, which NaN and infinity are not.
std::optional<PixelOffset> whole_pixels(const dpnt& offset)
{
    const double x = std::floor(offset.x + 0.5);
    const double y = std::floor(offset.y + 0.5);
    const auto fits = [](double value) { return value >= INT32_MIN && value <= INT32_MAX; };
    if (!fits(x) || !fits(y))
        return {};
    return PixelOffset{static_cast<int64_t>(x), static_cast<int64_t>(y)};
}

/// Whether every coordinate stays within 32 bits. One that wrapped round would leave the runs out of order.
bool shift_fits(const imgregion* self, PixelOffset by)
{
    const auto* first = element_of<imgrunlength>(self->runs.first);
    const auto* last = element_of<imgrunlength>(self->runs.last);
    if (first && (!fits_32_bits(first->y + by.y) || !fits_32_bits(last->y + by.y)))
        return false;
    for (const imgrunlength* run : imgregion_runs(self))
        if (!fits_32_bits(run->x1 + by.x) || !fits_32_bits(run->x2 + by.x))
            return false;
    return true;
}

void shift_runs(imgregion* self, PixelOffset by)
{
    for (imgrunlength* run : elements<imgrunlength>(self->runs))
        *run = imgrunlength{static_cast<int32_t>(run->y + by.y), static_cast<int32_t>(run->x1 + by.x),
                            static_cast<int32_t>(run->x2 + by.x)};
    imgregionfeat_clear(self->features);
}

imgregion* imgregion_construct(imgregion* self)
{
    // Nothing needs undoing: the feature object, made last, is all that takes memory.
    for (const auto context : contexts)
        if (assctxt_init(&(self->*context)) < 0)
            return nullptr;
    list_init(&self->runs);
    self->color = {};
    self->run_handler = prodreg_find("imgrunlength");
    self->feature_handler = self->run_handler ? prodreg_find("imgregionfeat") : nullptr;
    if (!self->feature_handler)
        return nullptr;
    self->features =
        static_cast<imgregionfeat*>(ops(self->feature_handler).create_obj(self->feature_handler, nullptr));
    return self->features ? self : nullptr;
}

void erase_runs(imgregion* self)
{
    for (auto* run = element_of<imgrunlength>(self->runs.first); run;)
        run = erase_run(self, run);
}

void imgregion_destruct(imgregion* self)
{
    erase_runs(self);
    ops(self->feature_handler).destroy_obj(self->feature_handler, self->features);
    for (const auto context : contexts)
        assctxt_term(&(self->*context));
}

} // namespace

VEK_PLAIN_VALUE(imgrunlength);

VEK_CLASS(imgregion, objct, .construct = adapt<imgregion_construct>, .destruct = adapt<imgregion_destruct>);
constinit const objct_ops vspec_imgregion = objct_table(class_imgregion);
VEK_PRODUCT(imgregion, longframe);

int imgregion_init(imgregion* self)
{
    return construct(&class_imgregion, self, nullptr) ? 0 : -1;
}

void imgregion_term(imgregion* self)
{
    destruct(self);
}

void imgregion_clear(imgregion* self)
{
    erase_runs(self);
    imgregionfeat_clear(self->features);
    self->color = {};
}

int imgregion_copy(imgregion* self, const imgregion* source)
{
    if (self == source)
        return 0;
    imgregion_clear(self);
    for (const imgrunlength* run : imgregion_runs(source))
        if (insert_run(self, nullptr, *run) < 0)
            return -1;
    self->color = source->color;
    return imgregionfeat_copy(self->features, source->features);
}

int imgregion_is_inside(const imgregion* self, int32_t x, int32_t y)
{
    return starts_by(first_run_reaching(self, y, x), y, x);
}

int imgregion_segment_add(imgregion* self, int32_t y, int32_t x1, int32_t x2)
{
    if (x1 > x2)
        return 0;
    imgrunlength* run = first_run_reaching(self, y, int64_t{x1} - 1);
    if (!starts_by(run, y, int64_t{x2} + 1)) {
        if (insert_run(self, run, {y, x1, x2}) < 0)
            return -1;
    } else if (run->x1 <= x1 && x2 <= run->x2) {
        return 0;
    } else {
        *run = {y, std::min(run->x1, x1), std::max(run->x2, x2)};
        for (imgrunlength* next = next_run(run); starts_by(next, y, int64_t{run->x2} + 1);) {
            run->x2 = std::max(run->x2, next->x2);
            next = erase_run(self, next);
        }
    }
    imgregionfeat_clear(self->features);
    return 0;
}

int imgregion_segment_remove(imgregion* self, int32_t y, int32_t x1, int32_t x2)
{
    imgrunlength* run = first_run_reaching(self, y, x1);
    if (x1 > x2 || !starts_by(run, y, x2))
        return 0;

    if (run->x1 < x1) {
        if (run->x2 > x2 && insert_run(self, next_run(run), {y, x2 + 1, run->x2}) < 0)
            return -1;
        run->x2 = x1 - 1;
        run = next_run(run);
    }
    while (starts_by(run, y, x2) && run->x2 <= x2)
        run = erase_run(self, run);
    if (starts_by(run, y, x2))
        run->x1 = x2 + 1;
    imgregionfeat_clear(self->features);
    return 0;
}

int imgregion_xor(const imgregion* a, const imgregion* b, imgregion* out)
{
    if (out == a || out == b)
        return -1;
    EdgeCursor first(a);
    EdgeCursor second(b);
    const auto next_edge = [&] { return std::min(first.edge(), second.edge()); };
    for (auto edge = next_edge(); edge != EdgeCursor::past_the_end; edge = next_edge()) {
        first.cross(edge);
        second.cross(edge);
        // A piece lasts to the next edge. Pieces that touch are joined as they are added.
        const auto [y, x] = edge;
        if (first.inside() != second.inside() && imgregion_segment_add(out, y, x, next_edge().second - 1) < 0)
            return -1;
    }
    return 0;
}

int imgregion_shift(imgregion* self, const dpnt* offset)
{
    const std::optional<PixelOffset> by = whole_pixels(*offset);
    if (!by || !shift_fits(self, *by))
        return -1;
    shift_runs(self, *by);
    return 0;
}

// The set's shift lives beside the region's, whose check it shares, so that it moves all or nothing.
int imgregset_shift(imgregset* self, const dpnt* offset)
{
    // Taken first: the offset may be a feature of one of the regions, and shifting clears those.
    const std::optional<PixelOffset> by = whole_pixels(*offset);
    if (!by)
        return -1;
    for (const imgregion* region : imgregset_regions(self))
        if (!shift_fits(region, *by))
            return -1;
    for (imgregion* region : imgregset_regions(self))
        shift_runs(region, *by);
    return 0;
}

} // namespace vek
