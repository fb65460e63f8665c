// Holding a filter against its definition, which is a function of one source position.
#pragma once

#include <support/images.h>

#include <algorithm>
#include <functional>

namespace vek::test {

/// The pixel nearest to (x, y) inside the image.
inline int nearest(const image& img, int x, int y, int channel = 0)
{
    const lrect whole = area_whole(image_dscr(&img));
    return pixel(img, std::clamp(x, 0, whole.right - 1), std::clamp(y, 0, whole.bottom - 1), channel);
}

/// The sum of `term` (x, y) over the box around (x, y).
inline double box_sum(int x, int y, int rx, int ry, const auto& term)
{
    double sum = 0;
    for (int j = y - ry; j <= y + ry; ++j)
        for (int i = x - rx; i <= x + rx; ++i)
            sum += term(i, j);
    return sum;
}

/// A grey picture of one line.
inline Image line_of(std::initializer_list<int> values)
{
    Image img = blank(imgspec_grey, static_cast<int>(values.size()), 1);
    std::ranges::copy(values, &pixel(img, 0, 0));
    return img;
}

inline Image painted(imgspec spec, int width, int height, const std::function<int(int x, int y)>& value)
{
    Image img = blank(spec, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::fill_n(&pixel(img, x, y), spec, value(x, y));
    return img;
}

inline Image filtered(const image& src, img2op* op)
{
    Image dst;
    EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, op), 0);
    return dst;
}

/// A random source, destination, pair of rectangles and box. The rounds take turns at being wide enough for
/// whole vectors and at having boxes larger than the image.
struct Trial {
    Image src;
    Image dst;
    lrect srcrect;
    lrect dstrect;
    lrect from; ///< the two, fitted
    lrect to;
    int rx;
    int ry;

    Trial(Dice& dice, int round, imgspec in, imgspec out)
    {
        const bool wide = round % 4 == 0;
        const int width = wide ? dice.between(130, 300) : dice.between(1, 24);
        const int height = dice.between(1, wide ? 8 : 16);
        src = dice.noise(in, width, height);
        dst = dice.noise(out, width + dice.between(0, 3), height + dice.between(0, 3));
        srcrect = from = round % 3 == 0 ? area_whole(image_dscr(&src)) : dice.rect_near(src);
        dstrect = to = round % 3 != 2 ? area_whole(image_dscr(&dst)) : dice.rect_near(dst);
        const lrect whole_src = area_whole(image_dscr(&src));
        const lrect whole_dst = area_whole(image_dscr(&dst));
        area_fit(anchor_corner, &from, &whole_src, &to, &whole_dst);

        const int largest = round % 5 == 1 && !wide ? 30 : 4;
        rx = dice.between(0, round % 20 == 8 ? 40 : largest);
        ry = dice.between(0, largest);
    }

    /// The destination with `value` (x, y, channel) written for each position of the source area.
    Image expected(const std::function<int(int x, int y, int channel)>& value) const
    {
        Image img = duplicate(dst);
        for (int y = from.top; y < from.bottom; ++y)
            for (int x = from.left; x < from.right; ++x)
                for (int c = 0; c < image_dscr(&dst)->spec; ++c)
                    pixel(img, x - from.left + to.left, y - from.top + to.top, c) = value(x, y, c);
        return img;
    }

    /// Runs the filter with each instruction set.
    void check(img2op* op, const image& wanted, int result = 0) const
    {
        on_each_simd_level([&] {
            Image actual = duplicate(dst);
            EXPECT_EQ(image_filter(&src, &srcrect, &actual, &dstrect, op), result);
            EXPECT_TRUE(same_image(actual, wanted)) << "radii " << rx << ", " << ry;
        });
    }
};

inline void for_trials(imgspec in, imgspec out, const std::function<void(Trial&, Dice&)>& check)
{
    Dice dice;
    for (int round = 0; round < 120 && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of kind " << in);
        Trial trial(dice, round, in, out);
        check(trial, dice);
    }
}

} // namespace vek::test
