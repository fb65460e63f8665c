// The pixel operators and measurements.

#include <vek/imglib/pixels/convert.h>

#include <bench/images.h>

namespace vek::bench {
namespace {

constexpr double limit = 1.25;

const Row to_grey(
    "to_grey", limit,
    [](benchmark::State& state) {
        Scoped<rgbtobwop> op;
        time_filter(state, noise(imgspec_colour), &op);
    },
    WITH_OPENCV([](benchmark::State& state) {
        time_opencv(state, noise(imgspec_colour),
                    [](auto& from, auto& to) { cv::cvtColor(from, to, cv::COLOR_BGR2GRAY); });
    }));

} // namespace
} // namespace vek::bench
