// Save-file speed. Encoding the save record with 100 and 10,000 carts next to a plain memcpy of
// the same bytes in the same run (the stream is written straight from the record into a buffer
// the saver keeps, so it should cost a small multiple of copying its bytes); decoding, which
// goes through the general reader; and a whole save of Level1 as the game makes it
// (IdleEngine::Save: gather, encode, write, the syncs of the files and of their folder), on the
// disk and in a memory file system (/dev/shm: no disk, no journal, syncs that return at once:
// what a save costs besides the disk), and the syncs alone, against a 30 fps frame (33,333 us).
//
// Goals: encoding 100 carts within 100x a memcpy of its bytes; decoding 100 and 10,000 carts
// within 10x encoding the same record (a reader that fills the record from the stream, as the
// writer writes it from the record, costs a few times the writer: the rest is room for the
// checks outside input needs); a whole save (the save file and its two syncs, the file's and
// its folder's) under 1 ms; at most 5 allocations a save, also when the stored settings are
// committed with it (then the settings file, the commit journal and the folder a second time
// are synced too: its time is reported, not held to the goal).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"
#include "bench/support/LevelSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"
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
    const game::saveData expected = WithCarts(static_cast<int>(state.range(0)));
    const std::vector<uint8_t> in = game::SaveDataCodec::Encode(expected);
    // What is timed is the decode: the record is compared once, outside the loop.
    {
        const game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(in);
        if (!d.Ok()) return state.SkipWithError(d.error.c_str());
        if (!(*d.data == expected)) return state.SkipWithError("decoded a different record");
    }
    for (auto _ : state) {
        game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(in);
        if (!d.Ok()) return state.SkipWithError(d.error.c_str());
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
    if (!bench::AddCartsOnGround(*player, 3, 2, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    id->resources[game::Resource::Type::Gem] = 6;
    if (game::Facility_Igloo* igloo = scene.FindObjectOfType<game::Facility_Igloo>())
        igloo->paidCost = 3;
    for (int i = 0; i < 3; ++i) id->Save();  // the buffers the saver keeps grow once
    if (!game::SaveFile::Exists()) {
        state.SkipWithError("the save did not write the file");
        return;
    }
    int coins = 0;
    auto save = [&] {
        if (coinsChange) id->resources[game::Resource::Type::Coin] = ++coins;
        id->Save();
    };
    state.counters["allocs/save"] = bench::TimedLoopAllocations(state, save);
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

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_Encode/100", "BM_Memcpy/100", 100, bench::Per::Iteration);
    bench::RatioAtMost("BM_Decode/100", "BM_Encode/100", 10, bench::Per::Iteration);
    bench::RatioAtMost("BM_Decode/10000", "BM_Encode/10000", 10, bench::Per::Iteration);
    bench::TimeAtMost("BM_SaveLevel1/coinsChange:0/disk:1", 1e6);
    bench::CounterAtMost("BM_SaveLevel1/coinsChange:0/disk:1", "allocs/save", 5);
    bench::CounterAtMost("BM_SaveLevel1/coinsChange:1/disk:1", "allocs/save", 5);
}

FM_BENCH_MAIN();
