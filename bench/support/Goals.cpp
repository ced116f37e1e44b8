/*
 * Goals are stored as a description, the benchmarks needed and a check, then judged once the
 * benchmarks have run. The registering functions only append to one shared list, which
 * FM_BENCH_GOALS fills during static initialization, before Main starts. Main runs the benchmarks
 * through a Collector, which reduces the library's reports to one Result per name. Each check then
 * reads that map and returns a verdict with the figure it used, and Main turns errors and missed
 * goals into the exit code.
 */
#include "bench/support/Goals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <utility>
#include <vector>

#include "bench/support/AllocationCounter.h"

namespace bench {

namespace {

struct Entry {
    std::string description;
    std::vector<std::string> needs;
    std::function<Verdict(const Results&)> check;
};

// A function-local static is built on first use, so a goal registered from another file's static
// initializer finds the list ready, whatever order the files initialize in.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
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
            // Goals must spell names this way: a UseRealTime benchmark is found as
            // BM_SaveLevel1/coinsChange:0/disk:1, without the library's "/real_time" ending.
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Result& r = results[name];
            // A later report of the same name starts from an empty Result, so no counter or error
            // of an earlier one lingers.
            r = Result{};
            r.error = run.error_occurred;
            r.message = run.error_message;
            // The adjusted time is per iteration in the run's own unit, and the multiplier is
            // units per second: 2.5 ms / 1e3 * 1e9 = 2,500,000 ns. With no iterations the time
            // stays 0, which the time goals read as nothing measured.
            if (run.iterations > 0)
                r.nsPerIteration = run.GetAdjustedRealTime() /
                                   benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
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
    return per == Per::Item ? " per item" : " per iteration";
}

// The counter's value, or a verdict that it is missing.
const double* CounterOf(const Results& r, const std::string& benchmark,
                        const std::string& counter) {
    // `at` throws on an unknown name, so a check may read only benchmarks listed in its goal's
    // needs; Main confirms those ran first.
    const auto& c = r.at(benchmark).counters;
    auto it = c.find(counter);
    return it == c.end() ? nullptr : &it->second;
}

// `op` is only printed while `holds` decides, so the two must agree. The unrounded value is
// compared: 3.0004 against "<= 3" misses, though the figure prints as 3.
void CounterGoal(const std::string& benchmark, const std::string& counter, const char* op,
                 double limit, std::function<bool(double)> holds) {
    Goal(benchmark + " " + counter + " " + op + " " + Number(limit), {benchmark},
         [=](const Results& r) -> Verdict {
             const double* v = CounterOf(r, benchmark, counter);
             if (!v) return {false, "no counter " + counter};
             return {holds(*v), counter + " is " + Number(*v)};
         });
}

}  // namespace

// For example, 20000 prints as 20000 but 12345.6 as 1.235e+04. The 1e12 bound keeps the cast
// within range.
std::string Number(double v) {
    std::ostringstream s;
    // Whole numbers (counts, item numbers) in full; the rest to four significant digits.
    if (v == std::floor(v) && std::fabs(v) < 1e12)
        s << static_cast<long long>(v);
    else
        s << std::setprecision(4) << v;
    return s.str();
}

// The unit follows the magnitude, so a negative difference reads well too: -2500 gives "-2.5 us".
std::string Duration(double ns) {
    const double a = std::fabs(ns);
    if (a < 1e3) return Number(ns) + " ns";
    if (a < 1e6) return Number(ns / 1e3) + " us";
    if (a < 1e9) return Number(ns / 1e6) + " ms";
    return Number(ns / 1e9) + " s";
}

void Goal(std::string description, std::vector<std::string> needs,
          std::function<Verdict(const Results&)> check) {
    // Goals are printed in the order they were added.
    Entries().push_back({std::move(description), std::move(needs), std::move(check)});
}

void CounterAtMost(const std::string& benchmark, const std::string& counter, double limit) {
    CounterGoal(benchmark, counter, "<=", limit, [limit](double v) { return v <= limit; });
}

void CounterAtLeast(const std::string& benchmark, const std::string& counter, double limit) {
    CounterGoal(benchmark, counter, ">=", limit, [limit](double v) { return v >= limit; });
}

void CounterAbove(const std::string& benchmark, const std::string& counter, double limit) {
    CounterGoal(benchmark, counter, ">", limit, [limit](double v) { return v > limit; });
}

void TimeAtMost(const std::string& benchmark, double nanoseconds, Per per) {
    Goal(benchmark + " <= " + Duration(nanoseconds) + Unit(per), {benchmark},
         [=](const Results& r) -> Verdict {
             const double t = TimeOf(r.at(benchmark), per);
             // Without this test a time of 0 would meet any limit.
             if (t <= 0) return {false, "nothing measured"};
             return {t <= nanoseconds, "took " + Duration(t) + Unit(per)};
         });
}

// An iteration that simulates 1e9 ns and takes 2e6 ns runs at 500x real time.
void SpeedAtLeast(const std::string& benchmark, double simulatedNs, double times) {
    Goal(benchmark + " at least " + Number(times) + "x real time", {benchmark},
         [=](const Results& r) -> Verdict {
             const double t = r.at(benchmark).nsPerIteration;
             if (t <= 0) return {false, "nothing measured"};
             const double x = simulatedNs / t;
             return {x >= times, Number(x) + "x real time (" + Duration(t) + " for " +
                                     Duration(simulatedNs) + " of play)"};
         });
}

void RatioAtMost(const std::string& a, const std::string& b, double ratio, Per per) {
    Goal(a + " <= " + Number(ratio) + " x " + b + (per == Per::Item ? " (per item)" : ""), {a, b},
         [=](const Results& r) -> Verdict {
             const double ta = TimeOf(r.at(a), per), tb = TimeOf(r.at(b), per);
             if (ta <= 0 || tb <= 0) return {false, "nothing measured"};
             const double x = ta / tb;
             return {x <= ratio,
                     "ratio " + Number(x) + " (" + Duration(ta) + " / " + Duration(tb) + ")"};
         });
}

// With base at 1 ms, a at 5 ms for 1,000 items and b at 1.2 ms for 100, the items cost 4 us and 2
// us, a ratio of 2. Both item counts must be above zero.
void MarginalRatioAtMost(const std::string& a, double itemsA, const std::string& b, double itemsB,
                         const std::string& base, double ratio, const std::string& item) {
    Goal(a + " per " + item + " above " + base + " <= " + Number(ratio) + " x " + b + "'s",
         {a, b, base}, [=](const Results& r) -> Verdict {
             const double fixed = r.at(base).nsPerIteration;
             const double pa = (r.at(a).nsPerIteration - fixed) / itemsA;
             const double pb = (r.at(b).nsPerIteration - fixed) / itemsB;
             const std::string figure = Duration(pa) + " per " + item + " at " + Number(itemsA) +
                                        " vs " + Duration(pb) + " at " + Number(itemsB) +
                                        " above a fixed " + Duration(fixed);
             // Noise can put a run below its base, and two negative costs would divide into a
             // plausible ratio.
             if (pa <= 0 || pb <= 0)
                 return {false, "nothing measured above the fixed cost: " + figure};
             const double x = pa / pb;
             return {x <= ratio, "ratio " + Number(x) + ": " + figure};
         });
}

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Checked before any run, since a counter that misses allocations would let the "at most"
    // goals pass wrongly.
    if (const std::string missed = CheckAllocationCounter(); !missed.empty()) {
        std::fprintf(stderr, "FAILED: the allocation counter does not see: %s\n", missed.c_str());
        return 1;
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    int failed = 0;
    // An errored benchmark fails the program here, once; goals that need it are then listed as not
    // run and add no further failure.
    for (const auto& [name, r] : collector.results)
        if (r.error) {
            std::printf("FAILED: %s: %s\n", name.c_str(), r.message.c_str());
            ++failed;
        }
    for (const Entry& e : Entries()) {
        bool ran = true;
        // The count test comes first so that `at` is not reached for a name that was filtered out.
        for (const std::string& n : e.needs)
            ran = ran && collector.results.count(n) && !collector.results.at(n).error;
        if (!ran) {
            std::printf("goal not run: %s\n", e.description.c_str());
            continue;
        }
        const Verdict v = e.check(collector.results);
        std::printf("%s: %s: %s\n", v.met ? "goal met" : "GOAL MISSED", e.description.c_str(),
                    v.figure.c_str());
        if (!v.met) ++failed;
    }
    return failed ? 1 : 0;
}

}  // namespace bench
