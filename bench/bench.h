// The rows of vek-bench.
//
// A time says little on its own, so each row is measured twice in one run, as "<row>/vek" and as
// "<row>/yardstick", and the program ends with a table of the ratios. For a row that shows growth, the
// yardstick is the same work at a tenth of the size.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace vek::bench {

using Measure = std::function<void(benchmark::State&)>;

/// Who holds the stopwatch: the loop over the state, or the measure, which calls SetIterationTime().
enum class Timing { Loop, Own };

/// Whether a row's ratio goes into the geometric mean that ends the table.
enum class Mean { apart, within };

/// Adds a row; meant for a constant at namespace scope. `limit` is the largest ratio that we are content
/// with. An empty `yardstick` leaves the row without a ratio.
struct Row {
    Row(const std::string& name, double limit, const Measure& vek, const Measure& yardstick,
        Timing timing = Timing::Loop, Mean mean = Mean::apart);
};

/// The rows timed beside OpenCV are each to take less time than it, and their geometric mean half of it.
inline constexpr double image_limit = 1.0;
inline constexpr double image_mean_limit = 0.5;

/// A row timed beside OpenCV, within the geometric mean.
struct ImageRow : Row {
    ImageRow(const std::string& name, const Measure& vek, const Measure& yardstick,
             double limit = image_limit)
        : Row(name, limit, vek, yardstick, Timing::Loop, Mean::within)
    {}
};

} // namespace vek::bench
