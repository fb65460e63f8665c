// Grey pictures, in colour, of the kinds that have fooled the aligner: a brick wall, whose texture repeats
// every 36 pixels, and cells under a microscope, so smooth that neighbouring positions correlate almost
// alike. Both are made from a seed, so a test sees the same pixels every time.
#pragma once

#include <support/images.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vek::test {

/// Doubles drawn evenly from [low, high).
struct Uniform {
    std::mt19937 dice;

    double operator()(double low, double high) { return std::uniform_real_distribution(low, high)(dice); }
};

/// A picture of grey values, one double a pixel, until it is rounded into an image.
struct Canvas {
    int side;
    std::vector<double> values = std::vector<double>(size_t(side) * side);

    double& at(int x, int y) { return values[size_t(y) * side + x]; }

    Image image() const
    {
        Image img = blank(imgspec_colour, side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                std::fill_n(&pixel(img, x, y), 3,
                            std::clamp<int>(std::lround(values[size_t(y) * side + x]), 1, 254));
        return img;
    }
};

/// Courses of bricks 34 x 16 in running bond, with joints of 2 or 3 pixels, so that the wall repeats about
/// every 36 pixels either way. Bricks and joints vary a little in tone and grain; a brick in ten is darker,
/// and there are a few stains.
inline Image brick_wall(int side, uint32_t seed)
{
    Uniform uniform{std::mt19937(seed)};
    constexpr int brick = 36;
    constexpr int course = 18;
    Canvas wall{side};
    const int courses = side / course + 2;
    const int bricks = side / brick + 2;
    for (int c = 0; c < courses; ++c) {
        const double bed = uniform(2, 3.99);
        const int stagger = c % 2 ? brick / 2 : 0;
        for (int b = 0; b < bricks; ++b) {
            const double tone = uniform(0, 1) < 0.1 ? uniform(85, 100) : uniform(124, 136);
            const double perpend = uniform(2, 3.99);
            const double mortar = uniform(186, 194);
            for (int y = c * course; y < std::min(side, (c + 1) * course); ++y)
                for (int x = b * brick - stagger; x < (b + 1) * brick - stagger; ++x) {
                    if (x < 0 || x >= side)
                        continue;
                    const bool joint = y - c * course < int(bed) || x - (b * brick - stagger) < int(perpend);
                    wall.at(x, y) = (joint ? mortar : tone) + uniform(-6, 6) + 0.04 * x;
                }
        }
    }
    // Weathering: soft stains here and there, which a repeat of the bricks does not share.
    for (int n = 0; n < side * side / 10000; ++n) {
        const double cx = uniform(0, side);
        const double cy = uniform(0, side);
        const double radius = uniform(6, 14);
        const double depth = uniform(-40, 40);
        for (int y = std::max(0, int(cy - 3 * radius)); y < std::min(side, int(cy + 3 * radius)); ++y)
            for (int x = std::max(0, int(cx - 3 * radius)); x < std::min(side, int(cx + 3 * radius)); ++x)
                wall.at(x, y) +=
                    depth * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius));
    }
    return wall.image();
}

/// Soft round cells of many sizes on a background that brightens gently from one corner to the other.
inline Image cells(int side, uint32_t seed)
{
    Uniform uniform{std::mt19937(seed)};
    Canvas plate{side};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            plate.at(x, y) = 50 + 0.04 * (x + y);
    for (int n = 0; n < 70; ++n) {
        const double cx = uniform(0, side);
        const double cy = uniform(0, side);
        const double radius = uniform(8, 30);
        const double brightness = uniform(30, 90);
        const int reach = int(3 * radius);
        for (int y = std::max(0, int(cy) - reach); y < std::min(side, int(cy) + reach); ++y)
            for (int x = std::max(0, int(cx) - reach); x < std::min(side, int(cx) + reach); ++x) {
                const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
                plate.at(x, y) += brightness * std::exp(-r2);
            }
    }
    return plate.image();
}

/// Adds grey noise of deviation `sigma` and then `brighter` to every pixel in `area`, each channel alike.
inline void spoil(const image& img, const lrect& area, double sigma, int brighter, std::mt19937& dice)
{
    std::normal_distribution noise(0.0, sigma);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const double grain = sigma > 0 ? noise(dice) : 0;
            const int value = std::clamp<int>(std::lround(pixel(img, x, y) + grain + brighter), 0, 255);
            std::fill_n(&pixel(img, x, y), 3, value);
        }
}

} // namespace vek::test
