#include <vek/imglib/filters/extreme.h>

#include <support/filters.h>

namespace vek::test {
namespace {

enum class Wanted { largest, smallest };

int extreme_in(const image& img, lrect box, const lrect& bound, int channel, Wanted wanted)
{
    lrect_clip(&box, &bound);
    std::vector<int> values;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            values.push_back(pixel(img, x, y, channel));
    return wanted == Wanted::largest ? std::ranges::max(values) : std::ranges::min(values);
}

template <class Op>
void check_by_radii(imgspec kind, int (*config)(Op*, int32_t, int32_t), Wanted wanted)
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice&) {
        config(&op, t.rx, t.ry);
        t.check(&op, t.expected([&](int x, int y, int c) {
            const lrect box{x - t.rx, y - t.ry, x + t.rx + 1, y + t.ry + 1};
            return extreme_in(t.src, box, area_whole(image_dscr(&t.src)), c, wanted);
        }));
    });
}

template <class Op>
void check_by_size(imgspec kind, Wanted wanted)
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice& dice) {
        op.width = 2 * t.rx + dice.between(1, 2);
        op.height = 2 * t.ry + dice.between(1, 2);
        t.check(&op, t.expected([&](int x, int y, int c) {
            const lrect box{x - t.rx, y - t.ry, x - t.rx + op.width, y - t.ry + op.height};
            return extreme_in(t.src, box, t.from, c, wanted);
        }));
    });
}

TEST(Extremes, MaximumAndMinimumCutTheBoxAtTheImage)
{
    check_by_radii(imgspec_grey, bwmaxop_config, Wanted::largest);
    check_by_radii(imgspec_colour, rgbmaxop_config, Wanted::largest);
    check_by_radii(imgspec_grey, bwminop_config, Wanted::smallest);
    check_by_radii(imgspec_colour, rgbminop_config, Wanted::smallest);
}

TEST(Extremes, DilationAndErosionCutTheBoxAtTheArea)
{
    check_by_size<dilaterectop>(imgspec_grey, Wanted::largest);
    check_by_size<dilaterectrgbop>(imgspec_colour, Wanted::largest);
    check_by_size<eroderectop>(imgspec_grey, Wanted::smallest);
    check_by_size<eroderectrgbop>(imgspec_colour, Wanted::smallest);
}

TEST(Extremes, OnePointGrowsToExactlyTheBox)
{
    const Image point = painted(imgspec_grey, 400, 90, [](int x, int y) { return x == 190 && y == 40; });
    Scoped<bwmaxop> op;
    for (const int32_t r : {1, 2, 7, 8, 31, 32, 127, 128, INT32_MAX}) {
        bwmaxop_config(&op, r, r / 4);
        const auto inside = [r](int x, int y) { return std::abs(x - 190) <= r && std::abs(y - 40) <= r / 4; };
        on_each_simd_level([&] {
            EXPECT_TRUE(same_image(filtered(point, &op), painted(imgspec_grey, 400, 90, inside))) << r;
        });
    }
}

} // namespace
} // namespace vek::test
