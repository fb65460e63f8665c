#include <bench/bench.h>
#include <support/process.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace vek::bench {

namespace {

struct Target {
    std::string row;
    double limit;
};

std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

/// Prints as usual, and remembers the times for the table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ |= run.error_occurred;
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                microseconds_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    void print_ratios()
    {
        std::printf("\n%-20s %14s %14s %8s %8s\n", "row", "vek (us)", "yardstick (us)", "ratio", "limit");
        for (const auto& [row, limit] : targets()) {
            const double own = median(row + "/vek");
            const double yardstick = median(row + "/yardstick");
            if (own > 0 && yardstick > 0)
                std::printf("%-20s %14.2f %14.2f %8.2f %8.2f%s\n", row.c_str(), own, yardstick,
                            own / yardstick, limit, own > limit * yardstick ? "  over" : "");
            else if (own > 0)
                std::printf("%-20s %14.2f\n", row.c_str(), own);
        }
    }

    bool failed() const { return failed_; }

private:
    double median(const std::string& name)
    {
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
    if (!measure)
        return;
    auto* added = benchmark::RegisterBenchmark(name.c_str(), measure)->Unit(benchmark::kMicrosecond);
    if (timing == Timing::Loop)
        added->UseRealTime();
    else
        added->UseManualTime()->Iterations(1)->Repetitions(own_repetitions);
}

} // namespace

Row::Row(const std::string& name, double limit, const Measure& vek, const Measure& yardstick, Timing timing)
{
    targets().push_back({name, limit});
    add(name + "/vek", vek, timing);
    add(name + "/yardstick", yardstick, timing);
}

} // namespace vek::bench

int main(int argc, char** argv)
{
    if (const std::optional<int> status = vek::test::run_as_child({argv, argv + argc}))
        return *status;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    vek::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    return reporter.failed();
}
