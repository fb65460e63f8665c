// The neighbourhood filters. The number in a row's name is the side of the box.

#include <vek/imglib/filters/box_mean.h>
#include <vek/imglib/filters/extreme.h>
#include <vek/imglib/filters/summed_area.h>
#include <vek/imglib/filters/variance.h>

#include <bench/images.h>

namespace vek::bench {
namespace {

// Times box means, maxima, minima, variance and summed areas on generated pictures, each beside
// its OpenCV counterpart where that is installed. boxed() and opencv() turn a filter and a
// function that makes a picture into a measure; the picture is made when the measure runs, before
// its timed loop. The growth rows instead compare a filter with itself at a smaller box, to show
// that its time hardly depends on the size.
Image grey_noise()
{
    return noise(imgspec_grey);
}

Image colour_noise()
{
    return noise(imgspec_colour);
}

/// Falls to the right and downwards: the worst case for a filter that remembers its last maximum.
Image ramp()
{
    Image img = grey_noise();
    // The cast wraps modulo 256: a line starts 0, 255, 254 and falls by one a pixel, with a jump
    // from 0 back to 255 every 256 pixels.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image_dscr(&img)->lines[y][x] = static_cast<uint8_t>(-x - y);
    return img;
}

template <class Op>
Measure boxed(int (*config)(Op*, int32_t, int32_t), int box, Image (*picture)())
{
    return [=](benchmark::State& state) {
        Scoped<Op> op;
        // The filters take the reach on either side of the centre: a box of 5 gives 2, and 2 * 2 +
        // 1 = 5. So `box` must be odd.
        config(&op, box / 2, box / 2);
        time_filter(state, picture(), &op);
    };
}

// Gives operators that are set through their fields the signature that boxed() expects: a reach of
// 1 becomes a side of 3.
template <class Op>
int set_size(Op* op, int32_t rx, int32_t ry)
{
    op->width = 2 * rx + 1;
    op->height = 2 * ry + 1;
    return 0;
}

void summed_area(benchmark::State& state)
{
    Scoped<satop> op;
    time_filter(state, grey_noise(), &op);
}

#ifdef VEK_HAVE_OPENCV
Measure opencv(Image (*picture)(), auto filter)
{
    return [=](benchmark::State& state) { time_opencv(state, picture(), filter); };
}

void integral(const cv::Mat& from, cv::Mat& to)
{
    // 32 bits are enough: the largest sum, 255 * 2048 * 2048 = 1,069,547,520, is below 2^31.
    cv::integral(from, to, CV_32S);
}

auto blur(int box)
{
    return [box](auto& from, auto& to) { cv::blur(from, to, {box, box}, {-1, -1}, cv::BORDER_REPLICATE); };
}

auto morphology(cv::MorphTypes type, int box)
{
    return [=](auto& from, auto& to) { cv::morphologyEx(from, to, type, cv::Mat::ones(box, box, CV_8U)); };
}

auto variance(int box)
{
    // The variance is the mean of the squares less the square of the mean: for equal numbers of 0
    // and 4 that is 8 - 4 = 4. The two matrices live in the lambda, hence `mutable`, so that the
    // rounds of the loop reuse their memory.
    return [box, mean = cv::Mat(), squares = cv::Mat()](auto& from, auto& to) mutable {
        // Maps a variance of `grey_variance_unit` to 255; convertTo() cuts larger ones off there.
        constexpr double scale = UINT8_MAX / grey_variance_unit;
        cv::boxFilter(from, mean, CV_32F, {box, box}, {-1, -1}, true, cv::BORDER_REPLICATE);
        cv::sqrBoxFilter(from, squares, CV_32F, {box, box}, {-1, -1}, true, cv::BORDER_REPLICATE);
        cv::multiply(mean, mean, mean);
        cv::subtract(squares, mean, squares);
        squares.convertTo(to, CV_8U, scale);
    };
}
#endif

// No row names a limit, so each has `image_limit` and must at least keep up with OpenCV. Both
// sides of a row get the same picture and the same box.
const ImageRow rows[] = {
    {"summed_area", summed_area, WITH_OPENCV(opencv(grey_noise, integral))},
    {"box_5", boxed(bwrectop_config, 5, grey_noise), WITH_OPENCV(opencv(grey_noise, blur(5)))},
    {"box_31", boxed(bwrectop_config, 31, grey_noise), WITH_OPENCV(opencv(grey_noise, blur(31)))},
    {"box_colour_5", boxed(rgbrectop_config, 5, colour_noise), WITH_OPENCV(opencv(colour_noise, blur(5)))},
    {"box_colour_31", boxed(rgbrectop_config, 31, colour_noise), WITH_OPENCV(opencv(colour_noise, blur(31)))},
    {"max_3", boxed(bwmaxop_config, 3, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_DILATE, 3)))},
    {"max_5", boxed(bwmaxop_config, 5, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_DILATE, 5)))},
    {"max_31", boxed(bwmaxop_config, 31, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_DILATE, 31)))},
    {"dilate_3", boxed(set_size<dilaterectop>, 3, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_DILATE, 3)))},
    {"erode_3", boxed(set_size<eroderectop>, 3, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_ERODE, 3)))},
    {"erode_15", boxed(set_size<eroderectop>, 15, grey_noise),
     WITH_OPENCV(opencv(grey_noise, morphology(cv::MORPH_ERODE, 15)))},
    {"variance_15", boxed(bwvarop_config, 15, grey_noise), WITH_OPENCV(opencv(grey_noise, variance(15)))},
};

// Ten times the side, a hundred times the pixels in a box.
const Row growth[] = {
    {"box_growth", 2, boxed(bwrectop_config, 311, grey_noise), boxed(bwrectop_config, 31, grey_noise)},
    {"max_ramp_growth", 2, boxed(bwmaxop_config, 311, ramp), boxed(bwmaxop_config, 31, grey_noise)},
};

} // namespace
} // namespace vek::bench
