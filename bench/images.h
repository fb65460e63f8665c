// Pictures for the image rows, and their yardstick: OpenCV on one thread, where it is installed.
#pragma once

#include <vek/imglib/operator.h>

#include <bench/bench.h>

#include <algorithm>
#include <random>

#ifdef VEK_HAVE_OPENCV
#include <opencv2/imgproc.hpp>

/// Wraps the yardstick of an image row, so that the row compiles without OpenCV too.
#define WITH_OPENCV(...) ::vek::bench::on_one_thread(__VA_ARGS__)
#else
#define WITH_OPENCV(...) nullptr
#endif

namespace vek::bench {

inline constexpr int side = 2048;

inline Image noise(imgspec spec, int width = side, int height = side, uint32_t seed = 1)
{
    Image img;
    image_redef(&img, spec, width, height);
    const imgdscr* dscr = image_dscr(&img);
    std::generate_n(dscr->pixels, size_t{dscr->height} * dscr->pitch, std::minstd_rand(seed));
    return img;
}

/// Times a filter on `src`, with the destination reused.
inline void time_filter(benchmark::State& state, const image& src, img2op* op)
{
    Image dst;
    if (image_filter(&src, nullptr, &dst, nullptr, op) < 0)
        state.SkipWithError("the filter failed");
    for ([[maybe_unused]] auto round : state)
        image_filter(&src, nullptr, &dst, nullptr, op);
}

#ifdef VEK_HAVE_OPENCV
inline Measure on_one_thread(const Measure& measure)
{
    return [measure](benchmark::State& state) {
        cv::setNumThreads(1);
        measure(state);
    };
}

/// The same pixels as OpenCV sees them; nothing is copied.
inline cv::Mat as_mat(const image& img)
{
    const imgdscr* dscr = image_dscr(&img);
    return {static_cast<int>(dscr->height), static_cast<int>(dscr->width), CV_8UC(dscr->spec), dscr->pixels,
            dscr->pitch};
}

/// Times `filter` (source, destination) on `src`, with the destination reused.
inline void time_opencv(benchmark::State& state, const image& src, auto filter)
{
    const cv::Mat from = as_mat(src);
    cv::Mat to;
    filter(from, to);
    for ([[maybe_unused]] auto round : state)
        filter(from, to);
}
#endif

} // namespace vek::bench
