// Goals: what a benchmark program promises, checked after its benchmarks ran. A program
// registers its goals (a counter at most or at least some value, a time per iteration or per
// item at most some limit, a speed against the time it simulates, one benchmark at most some
// multiple of another measured in the same run, the cost per item above a fixed cost), and
// bench::Main runs the benchmarks, prints one line per goal with what was measured, and exits 1
// when a goal is missed, a benchmark reported an error, or the allocation counter cannot see
// every kind of allocation. Goals over benchmarks a filter left out are reported as not run.
//
//   FM_BENCH_GOALS {
//       bench::CounterAtMost("BM_Frame", "allocs/frame", 0);
//       bench::RatioAtMost("BM_SchedulerResume", "BM_VirtualCall", 3, bench::Per::Item);
//   }
//   FM_BENCH_MAIN();
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// What one benchmark run measured (the last run of that name).
struct Result {
    double nsPerIteration = 0;  ///< real time
    double nsPerItem = 0;       ///< real time per item (SetItemsProcessed), 0 without items
    std::map<std::string, double> counters;
    bool error = false;
    std::string message;
};
using Results = std::map<std::string, Result>;

/// A goal's outcome and the figure it was judged on (printed whether met or not).
struct Verdict {
    bool met = false;
    std::string figure;
};

/// How a time is read: per iteration, or per item processed.
enum class Per { Iteration, Item };

/// A goal over the results. `needs` are the benchmarks it reads.
void Goal(std::string description, std::vector<std::string> needs,
          std::function<Verdict(const Results&)> check);
/// counter <= limit.
void CounterAtMost(const std::string& benchmark, const std::string& counter, double limit);
/// counter >= limit.
void CounterAtLeast(const std::string& benchmark, const std::string& counter, double limit);
/// counter > limit.
void CounterAbove(const std::string& benchmark, const std::string& counter, double limit);
/// Real time per iteration (or item) <= nanoseconds.
void TimeAtMost(const std::string& benchmark, double nanoseconds, Per per = Per::Iteration);
/// An iteration that simulates `simulatedNs` of play runs at least `times` faster than real
/// time: real time per iteration <= simulatedNs / times.
void SpeedAtLeast(const std::string& benchmark, double simulatedNs, double times);
/// time(a) <= ratio * time(b), both per iteration or both per item.
void RatioAtMost(const std::string& a, const std::string& b, double ratio, Per per);
/// The cost per item above a fixed cost: (time(a) - time(base)) / itemsA <=
/// ratio * (time(b) - time(base)) / itemsB, times per iteration; `base` runs the same frame
/// without the items (the level's or the engine's fixed cost).
void MarginalRatioAtMost(const std::string& a, double itemsA, const std::string& b, double itemsB,
                         const std::string& base, double ratio, const std::string& item = "item");

/// A number as the goal lines print it (whole numbers in full, else four significant digits).
std::string Number(double v);
/// A time in nanoseconds, in the unit that reads best ("13.4 us").
std::string Duration(double ns);

/// Runs the program's benchmarks and checks its goals; the exit code.
int Main(int argc, char** argv);

}  // namespace bench

#define FM_BENCH_GOALS                         \
    static void RegisterGoals();               \
    static const bool fmGoalsRegistered = [] { \
        RegisterGoals();                       \
        return true;                           \
    }();                                       \
    static void RegisterGoals()

#define FM_BENCH_MAIN()                 \
    int main(int argc, char** argv) {   \
        return bench::Main(argc, argv); \
    }
