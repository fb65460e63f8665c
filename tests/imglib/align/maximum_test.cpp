/*
 * Tests the operators that look for peaks in a correlation image. The single maximum reports one
 * value with its position, while the list operator collects sorted peaks that keep their distance
 * from each other. For the list, a plain vector is fed the same pixels under the same rules and
 * must end up equal, also when a run adds to earlier results. The fixture owns the list and checks
 * that its points are all returned.
 */
#include <vek/imglib/align/maximum.h>
#include <vek/imglib/align/maximum_list.h>
#include <vek/objects/assoc.h>

#include <support/filters.h>
#include <support/heap.h>

#include <cfloat>
#include <cmath>

namespace vek::test {
namespace {

TEST(Maximum, IsTheFirstOfTheLargestInTheClippedArea)
{
    const Image img = painted(imgspec_grey, 6, 4, [](int x, int y) { return x == 0 ? 99 : (x + y) % 4; });
    const lrect area{1, 1, 50, 50};
    Scoped<bwmaxcorrop> op;
    ASSERT_EQ(image_analyze(&img, &area, &op), 0);
    // The area is cut to columns 1 to 5 and rows 1 to 3, which leaves out the 99s in column 0. The
    // largest value left is 3, and (2, 1) is the first place that row order meets it.
    EXPECT_EQ(std::tuple(op.value, op.x, op.y), std::tuple(3, 2, 1));

    const Image black = blank(imgspec_grey, 6, 4);
    ASSERT_EQ(image_analyze(&black, &area, &op), 0);
    // Nothing exceeds 0, so the position stays (0, 0), although that point is outside the area.
    EXPECT_EQ(std::tuple(op.value, op.x, op.y), std::tuple(0, 0, 0));
}

TEST(Maximum, OfDoublesPassesOverWhatIsNotPositive)
{
    const Image img = blank(imgspec_double, 4, 1);
    std::ranges::copy(std::array{0.5, std::nan(""), -3.0, 0.0}, &pixel<double>(img, 0, 0));
    const lrect rest{1, -9, 9, 9};
    Scoped<maxcorrop> op;
    ASSERT_EQ(image_analyze(&img, nullptr, &op), 0);
    EXPECT_EQ(op.value, 0.5);
    ASSERT_EQ(image_analyze(&img, &rest, &op), 0);
    // Only values above the starting DBL_MIN count, so NaN, a negative number and 0 leave it in
    // place with position (0, 0).
    EXPECT_EQ(std::tuple(op.value, op.x, op.y), std::tuple(DBL_MIN, 0, 0));

    const Image grey = line_of({1});
    EXPECT_EQ(image_analyze(&grey, nullptr, &op), -1);
}

struct Listed {
    int x;
    int y;
    int value;

    bool operator==(const Listed&) const = default;
};

class MaximumList : public testing::Test {
protected:
    MaximumList() { EXPECT_EQ(bwmaxlistop_init(&op, prodreg_find("bwvalpos")), 0); }

    ~MaximumList() override
    {
        // The points must be dropped first, because clear needs the operator's handler. Equal
        // totals then show that no point is still in use.
        clear();
        bwmaxlistop_term(&op);
        uint32_t size, total, free;
        prodhnd_info(&prodhnd_bwvalpos, &size, &total, &free);
        EXPECT_EQ(total, free);
    }

    void clear()
    {
        for (bwvalpos* point : elements<bwvalpos>(points))
            bwvalpos_drop(op.hnd, &points, point);
    }

    std::vector<Listed> listed() const
    {
        std::vector<Listed> all;
        for (const bwvalpos* point : elements<bwvalpos>(points))
            all.push_back({point->x, point->y, point->value});
        return all;
    }

    void offer(std::vector<Listed>& model, Listed point) const
    {
        const auto near = [&](const Listed& other) {
            // The window is half open: with rx = 2 a point at 10 is near others from 8 to 11. The
            // order of arrival therefore matters, as 12 is not near 10 but 10 is near 12.
            return other.x >= point.x - op.rx && other.x < point.x + op.rx && other.y >= point.y - op.ry &&
                   other.y < point.y + op.ry;
        };
        // Equal values stay ahead of the new point, so the earlier of two ties wins.
        const auto place =
            std::ranges::find_if(model, [&](auto& other) { return other.value < point.value; });
        // A stronger or equal neighbour keeps the point out. Otherwise it goes in and removes its
        // weaker neighbours; the removal starts behind it, since it lies in its own window.
        if (std::none_of(model.begin(), place, near)) {
            const auto weaker = model.insert(place, point) + 1;
            model.erase(std::remove_if(weaker, model.end(), near), model.end());
        }
        model.resize(std::min<size_t>(model.size(), op.maxCount));
    }

    void run_model(std::vector<Listed>& model, const image& img, const lrect& r) const
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // The weight is 1 in the middle and falls towards the edges: for columns 0 to 9 it
                // is 1 at 5 and 0.5 at 0. The smaller of the two axes counts.
                const double weight =
                    std::min(1 - std::abs((r.left + r.right) / 2 - x) / double(r.right - r.left),
                             1 - std::abs((r.top + r.bottom) / 2 - y) / double(r.bottom - r.top));
                // The threshold applies to the raw pixel. A value of 100 passes a threshold of 80
                // even if its weight then lowers it to 50.
                if (pixel(img, x, y) > op.threshold)
                    offer(model, {x, y, static_cast<int>((op.weighted ? weight : 1) * pixel(img, x, y))});
            }
    }

    ImageProducts products;
    list points{};
    bwmaxlistop op;
};

TEST_F(MaximumList, EqualsAPlainSortedListAlsoWhenItStartsFilled)
{
    Dice dice;
    std::vector<Listed> model;
    for (int round = 0; round < 600; ++round) {
        // Only each third round starts empty; the two that follow add to a list built with other
        // settings.
        if (round % 3 == 0) {
            clear();
            model.clear();
        }
        const int step = round % 2 ? 1 : 50; // few values make many ties
        const Image img = painted(imgspec_grey, dice.between(1, 30), dice.between(1, 30),
                                  [&](int, int) { return dice.between(0, 255) / step * step; });
        const lrect area = dice.rect_near(img);
        bwmaxlistop_config(&op, &points, dice.between(0, 220), dice.between(-1, 6), dice.between(0, 6),
                           round % 4 ? 1000 : dice.between(0, 12), dice.between(0, 1));

        // The model reads its settings from the operator, so it runs after the configuration. It
        // gets the clipped area, while the operator must clip for itself.
        run_model(model, img, area_clipped(image_dscr(&img), &area));
        ASSERT_EQ(image_analyze(&img, &area, &op), 0);
        ASSERT_EQ(listed(), model) << "round " << round;
    }
}

TEST_F(MaximumList, TakesWindowsLargerThanAnyImage)
{
    const Image img = line_of({5, 9, 9, 2});
    bwmaxlistop_config(&op, &points, 0, INT32_MAX, INT32_MAX, 10, false);
    ASSERT_EQ(image_analyze(&img, nullptr, &op), 0);
    // The first 9 displaces the 5, the second is an equal that came later, and the 2 is weaker.
    // Adding such a radius to a position in 32 bits would overflow.
    EXPECT_EQ(listed(), (std::vector<Listed>{{1, 0, 9}}));
}

TEST_F(MaximumList, FailsWithoutItsHandlerAListOrMemory)
{
    bwmaxlistop other;
    EXPECT_EQ(bwmaxlistop_init(&other, &prodhnd_asslnk), -1);

    const Image img = Dice().noise(imgspec_grey, 40, 40);
    EXPECT_EQ(image_analyze(&img, nullptr, &op), -1);
    bwmaxlistop_config(&op, &points, 0, 1, 1, UINT32_MAX, false);
    // Memory runs out part way. The points found so far stay in the list, still sorted, and the
    // fixture returns them at the end.
    EXPECT_EQ(with_scarce_heap(20, [&] { return image_analyze(&img, nullptr, &op); }), -1);
    EXPECT_GT(points.count, 0u);
    EXPECT_TRUE(std::ranges::is_sorted(listed(), std::greater(), &Listed::value));
}

} // namespace
} // namespace vek::test
