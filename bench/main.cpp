/*
 * Runs the benchmark rows and compares the time of each with that of its yardstick. The
 * constructor of a Row, which runs before main for rows at namespace scope, stores the row's limit
 * in a shared list and registers up to two benchmarks, named after the row with "/vek" and
 * "/yardstick" added. The reporter collects the times under those same names, so the table at the
 * end can pair them again. In main, the SIMD level has to be settled before the benchmark library
 * reads the arguments, and the ratios can only be printed once the benchmarks have run.
 */
#include <vek/imglib/simd.h>

#include <bench/bench.h>
#include <support/process.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

namespace vek::bench {

namespace {

struct Target {
    std::string row;
    double limit;
    Mean mean;
};

// The list is a static inside the function because rows in other source files may be constructed
// before the statics of this file; the first call creates it, whoever makes it.
std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

/// Prints as usual, and remembers the times for the table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // OO_None switches off the colours and the tabular counters of the console output.
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ |= run.error_occurred;
            // Aggregates such as the library's own mean and deviation are left out, so that only
            // single repetitions enter the median. The function name has no suffix for
            // repetitions, so all of them gather under the name that was given to add.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                microseconds_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    void print_ratios()
    {
        std::printf("\n%-20s %14s %14s %8s %8s\n", "row", "vek (us)", "yardstick (us)", "ratio", "limit");
        double logarithms = 0;
        int averaged = 0;
        for (const auto& [row, limit, mean] : targets()) {
            // A benchmark that was not registered, was filtered out or failed has no times, and
            // its median is 0. Without a yardstick time the row shows just its own time; without
            // its own time it is not printed.
            const double own = median(row + "/vek");
            const double yardstick = median(row + "/yardstick");
            if (own > 0 && yardstick > 0) {
                print_ratio(row, own / yardstick, limit, own, yardstick);
                if (mean == Mean::within) {
                    // Summing logarithms gives the geometric mean, in which ratios of 0.5 and 2
                    // cancel out to 1. An arithmetic mean would give 1.25.
                    logarithms += std::log(own / yardstick);
                    ++averaged;
                }
            } else if (own > 0)
                std::printf("%-20s %14.2f\n", row.c_str(), own);
        }
        if (averaged > 0)
            print_ratio("geometric mean", std::exp(logarithms / averaged), image_mean_limit);
    }

    bool failed() const { return failed_; }

private:
    static void print_ratio(const std::string& row, double ratio, double limit, double own = 0,
                            double yardstick = 0)
    {
        // The line for the mean has no times of its own; the empty strings keep its columns
        // aligned.
        if (own > 0)
            std::printf("%-20s %14.2f %14.2f", row.c_str(), own, yardstick);
        else
            std::printf("%-20s %14s %14s", row.c_str(), "", "");
        std::printf(" %8.2f %8.2f%s\n", ratio, limit, ratio > limit ? "  over" : "");
    }

    double median(const std::string& name)
    {
        // The lookup creates an empty entry for an unknown name, which then gives 0. Of five times
        // the third smallest is taken; of four, the upper of the middle two.
        std::vector<double>& times = microseconds_[name];
        std::ranges::sort(times);
        return times.empty() ? 0 : times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> microseconds_;
    bool failed_ = false;
};

void add(const std::string& name, const Measure& measure, Timing timing)
{
    constexpr int own_repetitions = 5;
    // An empty measure registers nothing, which is how a row does without a yardstick.
    if (!measure)
        return;
    auto* added = benchmark::RegisterBenchmark(name.c_str(), measure)->Unit(benchmark::kMicrosecond);
    // With Loop the library chooses the number of iterations, by wall-clock time. Otherwise the
    // measure has to report its own time for its single iteration, and the repetitions supply the
    // values for the median.
    if (timing == Timing::Loop)
        added->UseRealTime();
    else
        added->UseManualTime()->Iterations(1)->Repetitions(own_repetitions);
}

constexpr std::array<std::pair<std::string_view, SimdLevel>, 3> simd_levels = {{
    {"baseline", SimdLevel::baseline},
    {"avx2", SimdLevel::avx2},
    {"avx512", SimdLevel::avx512},
}};

std::string_view name_of(SimdLevel level)
{
    for (const auto& [name, each] : simd_levels)
        if (each == level)
            return name;
    return "?";
}

/// Takes "--simd=<level>" out of the arguments and keeps the image kernels to that level, so that a processor
/// can time each of its levels. False, with a message, for a level that is unknown or that the processor
/// lacks.
bool limit_simd(int& argc, char** argv)
{
    constexpr std::string_view flag = "--simd=";
    int kept = 1;
    bool good = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(flag)) {
            // Arguments that stay are moved to the front. `kept` never exceeds `i`, so no argument
            // is overwritten before it has been read.
            argv[kept++] = argv[i];
            continue;
        }
        const std::string_view asked = argument.substr(flag.size());
        const auto* level =
            std::ranges::find(simd_levels, asked, &std::pair<std::string_view, SimdLevel>::first);
        if (level == simd_levels.end()) {
            std::fprintf(stderr, "vek-bench: unknown SIMD level \"%.*s\"; give baseline, avx2 or avx512\n",
                         static_cast<int>(asked.size()), asked.data());
            // The loop goes on after a bad level, so further bad ones are reported as well.
            good = false;
        } else if (!simd_limit(level->second)) {
            std::fprintf(stderr, "vek-bench: this processor cannot run the SIMD level \"%.*s\"\n",
                         static_cast<int>(asked.size()), asked.data());
            good = false;
        }
    }
    argc = kept;
    // The C convention of a null pointer after the last argument must hold for the shortened list
    // too.
    argv[argc] = nullptr;
    // Records the level in force in the context of the report, even if no option was given.
    benchmark::AddCustomContext("simd", std::string(name_of(simd_level())));
    return good;
}

/// The options of the benchmark library, and ours.
void print_help()
{
    benchmark::PrintDefaultHelp();
    std::printf("          [--simd=baseline|avx2|avx512]\n\n"
                "--simd=<level> keeps the image kernels to one instruction set, to time that level;\n"
                "a level that this processor lacks is refused.\n");
}

} // namespace

// The target is stored even when a measure is empty. The order of construction is the order of the
// final table.
Row::Row(const std::string& name, double limit, const Measure& vek, const Measure& yardstick, Timing timing,
         Mean mean)
{
    targets().push_back({name, limit, mean});
    add(name + "/vek", vek, timing);
    add(name + "/yardstick", yardstick, timing);
}

} // namespace vek::bench

int main(int argc, char** argv)
{
    // This comes before any parsing of arguments: a process that was started as a child ends here
    // with its own status.
    if (const std::optional<int> status = vek::test::run_as_child({argv, argv + argc}))
        return *status;

    // The library would report "--simd=" as unrecognized, so it has to be gone by then.
    if (!vek::bench::limit_simd(argc, argv))
        return 2;
    benchmark::Initialize(&argc, argv, vek::bench::print_help);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    vek::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    // Gives 1 if a run reported an error. A ratio over its limit is only marked in the table and
    // does not change the status.
    return reporter.failed();
}
