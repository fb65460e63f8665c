/*
 * Scans an area row by row and keeps the strong grey points in the caller's list. Each run builds
 * two indexes over that list, one by value for the ranking and one by place for the rivals in a
 * window, and both must follow when a point is listed or removed. A row has to be announced before
 * its pixels are offered, and rows may only increase.
 */
#include <vek/imglib/align/maximum_list.h>
#include <vek/objects/scope.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <vector>

namespace vek {

namespace {

objalloc alloc_bwvalpos;

void clear_point(bwvalpos* point)
{
    *point = {};
}

/// Finds the listed points in a window, for a scan that only moves down. The points near the scan's row are
/// kept in strips as wide as half a window; as they keep their distance, a strip holds very few.
class NearbyPoints {
public:
    // For columns 0 to 99 and an rx of 10, the strips start at -10 and number 120 / 10 + 1 = 13,
    // enough for the window of every column. If rx or ry is not positive there are no strips, and
    // so no rivals.
    NearbyPoints(const lrect& area, int32_t rx, int32_t ry)
        : rx_(rx), ry_(ry), left_(area.left - rx_), right_(area.right + rx_),
          strips_(rx > 0 && ry > 0 ? (right_ - left_) / rx_ + 1 : 0)
    {}

    void add(bwvalpos* point)
    {
        if (!in_reach(point))
            return;
        if (point->y < y_ + ry_)
            strip(point->x).push_back(point);
        else
            ahead_.emplace(+point->y, point);
    }

    void remove(bwvalpos* point)
    {
        if (in_reach(point) && !ahead_.erase({+point->y, point}))
            std::erase(strip(point->x), point);
    }

    void move_to_row(int32_t y)
    {
        // Set first, so that add() moves the points from ahead_ into strips and not back to where
        // they came from.
        y_ = y;
        for (; !ahead_.empty() && ahead_.begin()->first < y_ + ry_; ahead_.erase(ahead_.begin()))
            add(ahead_.begin()->second);
        // What stays lies in rows y - ry to y + ry - 1, so in_window() has to compare columns
        // only.
        for (Strip& points : strips_)
            std::erase_if(points, [this](const bwvalpos* point) { return point->y < y_ - ry_; });
    }

    /// The points in the window of column `x`, until the next call.
    std::span<bwvalpos* const> in_window(int32_t x)
    {
        // A window touches three strips at most: with an rx of 10 and strips from -10, column 25
        // has the window 15 to 34, which lies in strips 2, 3 and 4.
        found_.clear();
        if (!strips_.empty())
            for (const Strip& points : std::span(&strip(x - rx_), 3))
                for (bwvalpos* point : points)
                    if (point->x >= x - rx_ && point->x < x + rx_)
                        found_.push_back(point);
        return found_;
    }

private:
    using Strip = std::vector<bwvalpos*>;

    bool in_reach(const bwvalpos* point) const
    {
        return !strips_.empty() && point->x >= left_ && point->x < right_;
    }

    Strip& strip(int64_t x) { return strips_[(x - left_) / rx_]; }

    int64_t rx_;
    int64_t ry_;
    int64_t left_;
    int64_t right_;
    int64_t y_ = 0;
    std::vector<Strip> strips_;
    std::set<std::pair<int32_t, bwvalpos*>> ahead_; ///< from earlier runs, and still below every window
    Strip found_;
};

/// The operator's list during a run, with the indexes that make each step take constant time.
class RankedPoints {
public:
    RankedPoints(const bwmaxlistop* op, const lrect& area) : op_(op), nearby_(area, op->rx, op->ry)
    {
        // The list is in falling order, so this walk leaves the last point of each value in
        // last_of_value_.
        for (bwvalpos* point : elements<bwvalpos>(*op->outlist))
            index(point);
    }

    void move_to_row(int32_t y) { nearby_.move_to_row(y); }

    int offer(const bwvalpos& offered)
    {
        const list& points = *op_->outlist;
        const bool full = points.count >= op_->maxCount;
        // A point no stronger than the weakest would join the end of a full list and be cut off at
        // once. The test for null covers a maxCount of 0 with an empty list.
        const bool too_weak = full && (!weakest() || weakest()->value >= offered.value);
        if (!too_weak && bwmaxlistop_addlist(offered) < 0)
            return -1;
        while (points.count > op_->maxCount)
            remove(weakest());
        return 0;
    }

private:
    bwvalpos* weakest() const { return element_of<bwvalpos>(op_->outlist->last); }

    lnode* first_below(uint8_t value) const
    {
        // Finds the nearest listed value that is not below the new one. In the list 9, 7, 7, 4 a
        // new 7 goes before the 4, an 8 before the first 7, and a 10 to the front.
        const auto last = std::find_if(last_of_value_.begin() + value, last_of_value_.end(), std::identity());
        return last == last_of_value_.end() ? op_->outlist->first : node_of(*last)->next;
    }

    int bwmaxlistop_addlist(const bwvalpos& offered)
    {
        const auto rivals = nearby_.in_window(offered.x);
        if (std::ranges::any_of(rivals, [&](const bwvalpos* rival) { return rival->value >= offered.value; }))
            return 0;
        // Created before any rival goes, so that a failure here leaves the list as it was.
        auto* point = static_cast<bwvalpos*>(ops(op_->hnd).create_obj(op_->hnd, nullptr));
        if (!point)
            return -1;
        *point = offered;
        list_insert(op_->outlist, first_below(point->value), node_of(point));
        for (bwvalpos* rival : rivals)
            remove(rival);
        index(point);
        return 0;
    }

    void index(bwvalpos* point)
    {
        last_of_value_[point->value] = point;
        nearby_.add(point);
    }

    void remove(bwvalpos* point)
    {
        // Equal values are neighbours, so the point before is the new last of its value, or none
        // is left. This must be read before the drop unlinks the point.
        auto* before = element_of<bwvalpos>(node_of(point)->prev);
        if (last_of_value_[point->value] == point)
            last_of_value_[point->value] = before && before->value == point->value ? before : nullptr;
        nearby_.remove(point);
        bwvalpos_drop(op_->hnd, op_->outlist, point);
    }

    const bwmaxlistop* op_;
    NearbyPoints nearby_;
    std::array<bwvalpos*, UINT8_MAX + 1> last_of_value_{};
};

double centre_weight(int32_t at, int64_t begin, int64_t end)
{
    // For an area from 0 to 100, position 50 weighs 1, position 0 weighs 0.5 and position 99
    // weighs 0.51.
    return 1 - static_cast<double>(std::abs((begin + end) / 2 - at)) / static_cast<double>(end - begin);
}

int list_maxima(const bwmaxlistop* self, const imgdscr* img, const lrect& area)
{
    RankedPoints points(self, area);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        points.move_to_row(y);
        for (int32_t x = area.left; x < area.right; ++x) {
            uint8_t value = img->lines[y][x];
            if (value <= self->threshold)
                continue;
            // The threshold has already judged the raw value: with a threshold of 120, a 200 at
            // the left edge is still offered, as 100.
            if (self->weighted)
                value = static_cast<uint8_t>(value * std::min(centre_weight(x, area.left, area.right),
                                                              centre_weight(y, area.top, area.bottom)));
            if (points.offer({x, y, value}) < 0)
                return -1;
        }
    }
    return 0;
}

int bwmaxlistop_exec(bwmaxlistop* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != imgspec_grey || !self->hnd || !self->outlist)
        return -1;
    return catch_no_memory([&] { return list_maxima(self, img, area_clipped(img, roi)); });
}

} // namespace

constinit const lightspec class_bwvalposhnd{"bwvalposhnd", &vspec_bwvalposhnd, &class_prodhnd};
constinit const prodhnd_ops vspec_bwvalposhnd = prodhnd_table<bwvalpos, clear_point>(class_bwvalposhnd);
constinit const prodhnd prodhnd_bwvalpos{{&vspec_bwvalposhnd}, "bwvalpos", &alloc_bwvalpos};

void bwvalpos_drop(const prodhnd* handler, list* points, bwvalpos* point)
{
    list_erase(points, node_of(point));
    ops(handler).destroy_obj(handler, point);
}

VEK_OPERATOR_CLASS(bwmaxlistop, img1op, .exec = adapt<bwmaxlistop_exec>);

int bwmaxlistop_init(bwmaxlistop* self, const prodhnd* handler)
{
    if (!handler || std::strcmp(handler->name, prodhnd_bwvalpos.name) != 0 ||
        !construct(&class_bwmaxlistop, self, nullptr))
        return -1;
    self->hnd = handler;
    return 0;
}

int bwmaxlistop_config(bwmaxlistop* self, list* points, uint8_t threshold, int32_t rx, int32_t ry,
                       uint32_t max_count, bool32 weighted)
{
    self->outlist = points;
    self->threshold = threshold;
    self->rx = rx;
    self->ry = ry;
    self->maxCount = max_count;
    self->weighted = weighted;
    return 0;
}

} // namespace vek
