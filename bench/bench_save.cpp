// Save-file speed. Encoding the save record with 100 and 10,000 carts next to a plain memcpy of
// the same bytes in the same run (the stream is written straight from the record into a buffer
// the saver keeps, so it should cost a small multiple of copying its bytes); decoding, which
// goes through the general reader; and a whole save of Level1 as the game makes it
// (IdleEngine::Save: gather, encode, write, the syncs of the files and of their folder), on the
// disk and in a memory file system (/dev/shm: no disk, no journal, syncs that return at once:
// what a save costs besides the disk), and the syncs alone, against a 30 fps frame (33,333 us).
//
// Goals, checked after the run (a missed one makes the program exit 1):
//   - BM_Encode/100 at most 100x BM_Memcpy/100;
//   - a whole save (the save file and its two syncs, the file's and its folder's) under 1 ms;
//   - at most 5 allocations a save, also when the stored settings are committed with it (a
//     third sync: the time that takes is reported, not held to the goal).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "app/GameSession.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchData.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"

namespace {

game::saveData WithCarts(int n) {
    game::saveData d;
    d.resources = {{game::Resource::Type::Coin, 1234}, {game::Resource::Type::Gem, 56}};
    d.playerPos = {1, 0, 2};
    d.playerRot = {0, 90, 0};
    for (int i = 0; i < n; ++i)
        d.carts.push_back({{float(i), 0, -1.2f * i}, {0, float(i % 360), 0}, i % 6});
    d.iglooPaidCost = 40;
    d.tentPaidCost = 10;
    d.bridgeProgress = {{10452, 7}, {10460, 3}};
    return d;
}

void BM_Encode(benchmark::State& state) {
    const game::saveData d = WithCarts(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out;  // kept from save to save, as the game keeps it
    for (auto _ : state) {
        game::SaveDataCodec::Encode(d, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
    state.counters["streamBytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Encode)->Arg(100)->Arg(10000);

void BM_Decode(benchmark::State& state) {
    const std::vector<uint8_t> in =
        game::SaveDataCodec::Encode(WithCarts(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(in);
        if (!d.Ok()) state.SkipWithError(d.error.c_str());
        benchmark::DoNotOptimize(d.data->carts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Decode)->Arg(100)->Arg(10000);

// The same number of bytes as the encoded stream with that many carts.
void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> in =
        game::SaveDataCodec::Encode(WithCarts(static_cast<int>(state.range(0))));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Memcpy)->Arg(100)->Arg(10000);

// Level1 with three carts carrying gems, the igloo part paid. coinsChange 0: the same state
// saved again (the stored settings are as on disk, so only the save file is written); 1: the
// coins change before every save, so the settings file is committed with it. disk 0: the data
// folder in /dev/shm.
void BM_SaveLevel1(benchmark::State& state) {
    const bool coinsChange = state.range(0) != 0;
    bench::BenchData data("frostmine-bench-save");
    const std::filesystem::path memory = "/dev/shm/frostmine-bench-save";
    struct Remove {
        const std::filesystem::path& dir;
        ~Remove() { std::filesystem::remove_all(dir); }
    } remove{memory};
    if (state.range(1) == 0) {
        std::error_code ec;
        if (!std::filesystem::create_directories(memory, ec) && ec) {
            state.SkipWithError("no /dev/shm");
            return;
        }
        engine::DataFolder::SetOverride(memory);
        engine::Settings::Open(memory);
    }
    engine::Engine eng(app::GameSession::GameScenes());
    std::string error;
    if (!eng.LoadSceneNow("Level1", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) eng.Frame(1.0f / 30);  // the arrival is over
    engine::Scene& scene = *eng.ActiveScene();
    game::IdleEngine* id = scene.FindObjectOfType<game::IdleEngine>();
    game::PlayerCTRL* player = scene.FindObjectOfType<game::PlayerCTRL>();
    int gems = 0;
    for (int c = 0; c < 3; ++c) {
        engine::SceneObject* cart = player->AddCart();
        engine::Transform* holder =
            cart ? cart->GetComponent<game::Cart>()->resources.Get() : nullptr;
        for (int g = 0; holder && g < 2; ++g, ++gems)
            engine::Instantiate(scene, id->collectedGem, holder)->SetActive(false);
    }
    id->resources[game::Resource::Type::Gem] = gems;
    if (game::Facility_Igloo* igloo = scene.FindObjectOfType<game::Facility_Igloo>())
        igloo->paidCost = 3;
    for (int i = 0; i < 3; ++i) id->Save();  // the buffers the saver keeps grow once
    if (!game::SaveFile::Exists()) {
        state.SkipWithError("the save did not write the file");
        return;
    }
    int coins = 0;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        if (coinsChange) id->resources[game::Resource::Type::Coin] = ++coins;
        id->Save();
    }
    state.counters["allocs/save"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["saveBytes"] =
        static_cast<double>(std::filesystem::file_size(game::SaveFile::Path()));
}
BENCHMARK(BM_SaveLevel1)
    ->ArgNames({"coinsChange", "disk"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The syncs a save cannot do without: a file of a save's size written and synced, renamed, its
// folder synced: what of BM_SaveLevel1 is the disk's.
void BM_SaveSyncsAlone(benchmark::State& state) {
    bench::BenchData data("frostmine-bench-save-sync");
    const std::vector<uint8_t> bytes = game::SaveDataCodec::Encode(WithCarts(3));
    const std::string temp = (data.dir / "sync.tmp").string();
    const std::string target = (data.dir / "sync.dat").string();
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
            state.SkipWithError("cannot write the file");
            return;
        }
        const int folder = ::open(data.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
    }
}
BENCHMARK(BM_SaveSyncsAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// Goals.

struct Measured {
    double ns = 0;  // real time per iteration
    std::map<std::string, double> counters;
    bool error = false;
};

// Keeps what each run measured (by name and arguments; with repetitions, the median) and
// passes it on to the console.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, Measured> runs;
    void ReportRuns(const std::vector<Run>& list) override {
        for (const Run& run : list) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Measured& m = runs[name];
            m.error = run.error_occurred;
            m.ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [counter, value] : run.counters) m.counters[counter] = value.value;
        }
        ConsoleReporter::ReportRuns(list);
    }
};

struct Verdict {
    bool met;
    std::string measured;
};

struct Goal {
    const char* what;
    std::vector<std::string> needs;
    std::function<Verdict(const std::map<std::string, Measured>&)> check;
};

std::string Text(double v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.4g", v);
    return out;
}

constexpr const char* kSameSave = "BM_SaveLevel1/coinsChange:0/disk:1";
constexpr const char* kWithSettings = "BM_SaveLevel1/coinsChange:1/disk:1";

const std::vector<Goal>& Goals() {
    static const std::vector<Goal> goals = {
        {"BM_Encode/100 at most 100x BM_Memcpy/100",
         {"BM_Encode/100", "BM_Memcpy/100"},
         [](const auto& r) {
             const double ratio = r.at("BM_Encode/100").ns / r.at("BM_Memcpy/100").ns;
             return Verdict{ratio <= 100, Text(ratio) + "x"};
         }},
        {"a whole save under 1 ms",
         {kSameSave},
         [](const auto& r) {
             const double ns = r.at(kSameSave).ns;
             return Verdict{ns < 1e6, Text(ns / 1e3) + " us"};
         }},
        {"a whole save at most 5 allocations",
         {kWithSettings, kSameSave},
         [](const auto& r) {
             const double changed = r.at(kWithSettings).counters.at("allocs/save");
             const double same = r.at(kSameSave).counters.at("allocs/save");
             return Verdict{changed <= 5 && same <= 5,
                            Text(changed) + " with the settings, " + Text(same) + " without"};
         }},
    };
    return goals;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    int code = 0;
    for (const Goal& goal : Goals()) {
        bool ran = true, failed = false;
        for (const std::string& need : goal.needs) {
            auto it = collector.runs.find(need);
            ran = ran && it != collector.runs.end();
            failed = failed || (it != collector.runs.end() && it->second.error);
        }
        if (!ran) {
            std::printf("goal not run: %s\n", goal.what);
            continue;
        }
        const Verdict v = failed ? Verdict{false, "a benchmark it needs failed"}
                                 : goal.check(collector.runs);
        std::printf("goal %s: %s (%s)\n", v.met ? "met" : "MISSED", goal.what, v.measured.c_str());
        if (!v.met) code = 1;
    }
    return code;
}
