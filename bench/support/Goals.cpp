/*
 * Collects goals in a list during static initialization and judges them after the benchmarks have
 * run. Main first checks the allocation counter, then runs the benchmarks through Collector, which
 * files each run's figures under its name and arguments. Each goal's check then reads that map and
 * returns an empty string when met, or the reason it was missed. Benchmark errors and missed goals
 * both lead to exit code 1.
 */
#include "bench/support/Goals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "bench/support/AllocationCounter.h"

namespace bench {

namespace {

// `needs` has to name every benchmark that `check` reads: the checks use at(), which throws for a
// missing name, and Main calls them only once all the needs are present.
struct Entry {
    std::string description;
    std::vector<std::string> needs;
    std::function<std::string(const Results&)> check;
};

// A function-local static, because FM_BENCH_GOALS registers from another file's static
// initializer, which may run before this file's globals are constructed.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Four significant digits, for messages only: 33333 prints as 3.333e+04. The comparisons use the
// full value.
std::string Number(double v) {
    std::ostringstream s;
    s.precision(4);
    s << v;
    return s.str();
}

// Keeps what each run measured and passes everything on to the console.
class Collector : public benchmark::ConsoleReporter {
  public:
    Results results;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the runs (and is all there is when only
            // aggregates are reported): a noisy disk's one slow run does not decide a goal.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            // By name and arguments, without the run's settings ("/iterations:900").
            std::string name = run.run_name.function_name;
            // Gives the form goals are written in: "BM_Encode" with argument 100 becomes
            // "BM_Encode/100".
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Result& r = results[name];
            // Starts from an empty result, so a later run of the same name replaces the earlier
            // one and no old counter or error lingers.
            r = Result{};
            r.error = run.error_occurred;
            r.message = run.error_message;
            // The adjusted time is per iteration in the run's own unit, and the multiplier is that
            // unit's count per second: 250 us gives 250 / 1e6 * 1e9 = 250,000 ns. Without
            // iterations the time stays 0, which the goals read as nothing measured.
            if (run.iterations > 0)
                r.nsPerIteration = run.GetAdjustedRealTime() /
                                   benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            // Turns the rate into a time: 2,000,000 items per second is 500 ns per item.
            if (auto it = run.counters.find("items_per_second");
                it != run.counters.end() && it->second.value > 0)
                r.nsPerItem = 1e9 / it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double TimeOf(const Result& r, Per per) {
    return per == Per::Item ? r.nsPerItem : r.nsPerIteration;
}

const char* Unit(Per per) {
    return per == Per::Item ? " ns per item" : " ns per iteration";
}

}  // namespace

void Goal(std::string description, std::vector<std::string> needs,
          std::function<std::string(const Results&)> check) {
    Entries().push_back({std::move(description), std::move(needs), std::move(check)});
}

void CounterAtMost(const std::string& benchmark, const std::string& counter, double limit) {
    // The lambda captures by value because it runs in Main, long after these reference arguments
    // are gone.
    Goal(benchmark + " " + counter + " <= " + Number(limit), {benchmark},
         [=](const Results& r) -> std::string {
             const auto& c = r.at(benchmark).counters;
             auto it = c.find(counter);
             // A missing or misspelt counter misses the goal instead of passing unnoticed.
             if (it == c.end()) return "no counter " + counter;
             return it->second <= limit ? "" : counter + " is " + Number(it->second);
         });
}

void CounterAtLeast(const std::string& benchmark, const std::string& counter, double limit) {
    Goal(benchmark + " " + counter + " >= " + Number(limit), {benchmark},
         [=](const Results& r) -> std::string {
             const auto& c = r.at(benchmark).counters;
             auto it = c.find(counter);
             if (it == c.end()) return "no counter " + counter;
             return it->second >= limit ? "" : counter + " is " + Number(it->second);
         });
}

void TimeAtMost(const std::string& benchmark, double nanoseconds, Per per) {
    Goal(benchmark + " <= " + Number(nanoseconds) + Unit(per), {benchmark},
         [=](const Results& r) -> std::string {
             const double t = TimeOf(r.at(benchmark), per);
             // A time of 0 would meet any limit, so it counts as a miss; this happens with
             // Per::Item when the benchmark reports no items.
             if (t <= 0) return "nothing measured";
             return t <= nanoseconds ? "" : "took " + Number(t) + Unit(per);
         });
}

void RatioAtMost(const std::string& a, const std::string& b, double ratio, Per per) {
    Goal(a + " <= " + Number(ratio) + " x " + b + (per == Per::Item ? " (per item)" : ""), {a, b},
         [=](const Results& r) -> std::string {
             const double ta = TimeOf(r.at(a), per), tb = TimeOf(r.at(b), per);
             // Also keeps the division below from dividing by zero.
             if (ta <= 0 || tb <= 0) return "nothing measured";
             // With a limit of 100, 5000 ns against 40 ns gives 125 and the message "ratio 125
             // (5000 / 40)".
             const double x = ta / tb;
             return x <= ratio
                        ? ""
                        : "ratio " + Number(x) + " (" + Number(ta) + " / " + Number(tb) + ")";
         });
}

int Main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left is unrecognized and ends the
    // program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Comes before any benchmark, since allocation counts mean nothing if a kind of allocation
    // goes unseen.
    if (const std::string missed = CheckAllocationCounter(); !missed.empty()) {
        std::fprintf(stderr, "FAILED: the allocation counter does not see: %s\n", missed.c_str());
        return 1;
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    int failed = 0;
    // A benchmark that reported an error fails the program even when no goal names it.
    for (const auto& [name, r] : collector.results)
        if (r.error) {
            std::printf("FAILED: %s: %s\n", name.c_str(), r.message.c_str());
            ++failed;
        }
    for (const Entry& e : Entries()) {
        bool ran = true;
        // count() is tested first, so at() is not reached for a benchmark that did not run.
        for (const std::string& n : e.needs)
            ran = ran && collector.results.count(n) && !collector.results.at(n).error;
        // Not a failure in itself, so a filtered run can still exit 0; a benchmark that ran with
        // an error was already counted above.
        if (!ran) {
            std::printf("goal not run: %s\n", e.description.c_str());
            continue;
        }
        const std::string why = e.check(collector.results);
        if (why.empty()) {
            std::printf("goal met: %s\n", e.description.c_str());
        } else {
            std::printf("GOAL MISSED: %s: %s\n", e.description.c_str(), why.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace bench
