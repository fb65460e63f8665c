// Random images and rectangles, and what a rectangle means for one pixel, said without the library's help.
#pragma once

#include <vek/geometry/point.h>

#include <support/images.h>

namespace vek::test {

inline bool inside(int x, int y, const lrect& rect)
{
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

/// An image and a rectangle near it. Wide enough, at times, for several vectors and a remainder.
struct Area {
    Image img;
    lrect rect;

    Area(Dice& dice, imgspec spec)
        : Area(dice, spec, dice.between(1, dice.between(0, 2) ? 300 : 9), dice.between(1, 9))
    {}
    Area(Dice& dice, imgspec spec, int width, int height)
        : img(dice.noise(spec, width, height)), rect(dice.rect_near(img))
    {}

    lrect whole() const { return area_whole(image_dscr(&img)); }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }

    /// Places count from the rectangle's corner.
    bool has(int i, int k) const
    {
        return inside(rect.left + i, rect.top + k, rect) && inside(rect.left + i, rect.top + k, whole());
    }

    uint8_t* at(int i, int k) const { return &pixel(img, rect.left + i, rect.top + k); }

    /// Calls `visit` (i, k) for each place of the rectangle that is in the image.
    void each(auto&& visit) const
    {
        for (int k = 0; k < height(); ++k)
            for (int i = 0; i < width(); ++i)
                if (has(i, k))
                    visit(i, k);
    }

    Area detached() const
    {
        Area copy = *this;
        copy.img = duplicate(img);
        return copy;
    }
};

/// Runs `trial` (dice) many times on each instruction set, up to the first failure.
void many_trials(auto&& trial)
{
    on_each_simd_level([&] {
        Dice dice;
        for (int round = 0; round < 150 && !testing::Test::HasFailure(); ++round)
            trial(dice);
    });
}

inline int filter(const Area& src, Area& dst, img2op* op)
{
    return image_filter(&src.img, &src.rect, &dst.img, &dst.rect, op);
}

/// An image of one line, from its bytes.
inline Image line_of(imgspec spec, const std::vector<uint8_t>& bytes)
{
    Image img = blank(spec, bytes.size() / spec, 1);
    std::ranges::copy(bytes, &pixel(img, 0, 0));
    return img;
}

inline Image white(imgspec spec, int width, int height)
{
    Image img = blank(spec, width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(&pixel(img, 0, y), width * spec, 255);
    return img;
}

} // namespace vek::test
