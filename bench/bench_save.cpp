// Save-file speed: encoding and decoding the save record with 100 and 10,000 carts, in bytes
// per second next to a plain memcpy of the same number of bytes in the same run, and one save
// of a typical level (a few carts and bridges) without the file sync, against a 30 fps frame.
// The encoder and decoder build and walk a general object graph, so they run at a small
// fraction of memcpy; what matters is that a typical save is tens of microseconds. Goals (a
// guard against getting slower, not the aim: the stream written straight from the record is a
// later change): encoding 100 carts within 2,000x a memcpy of its bytes, a typical level's
// encode within 1 ms, and a decode that gives back what was encoded.
#include <benchmark/benchmark.h>

#include "bench/support/Goals.h"

#include <cstring>
#include <vector>

#include "game/persistence/SaveDataCodec.h"

namespace {

game::saveData WithCarts(int n) {
    game::saveData d;
    d.resources = {{game::Resource::Type::Coin, 1234}, {game::Resource::Type::Gem, 56}};
    d.playerPos = {1, 0, 2};
    d.playerRot = {0, 90, 0};
    for (int i = 0; i < n; ++i)
        d.carts.emplace_back(game::Vector3S{float(i), 0, -1.2f * i}, game::Vector3S{0, float(i % 360), 0}, i % 6);
    d.iglooPaidCost = 40;
    d.tentPaidCost = 10;
    d.bridgeProgress = {{10452, 7}, {10460, 3}};
    return d;
}

void BM_Encode(benchmark::State& state) {
    const game::saveData d = WithCarts(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out = game::SaveDataCodec::Encode(d);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["streamBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Encode)->Arg(100)->Arg(10000);

void BM_Decode(benchmark::State& state) {
    const std::vector<uint8_t> in = game::SaveDataCodec::Encode(WithCarts(static_cast<int>(state.range(0))));
    const game::saveData expected = WithCarts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(in);
        if (!d.Ok()) return state.SkipWithError(d.error.c_str());
        if (!(*d.data == expected)) return state.SkipWithError("decoded a different record");
        benchmark::DoNotOptimize(d.data->carts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Decode)->Arg(100)->Arg(10000);

// The same number of bytes as the encoded stream with that many carts.
void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> in = game::SaveDataCodec::Encode(WithCarts(static_cast<int>(state.range(0))));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Memcpy)->Arg(100)->Arg(10000);

// A typical level: three carts, two bridges. A frame at 30 fps is 33,333 us.
void BM_EncodeTypicalLevel(benchmark::State& state) {
    const game::saveData d = WithCarts(3);
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveDataCodec::Encode(d).data());
}
BENCHMARK(BM_EncodeTypicalLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_Encode/100", "BM_Memcpy/100", 2000, bench::Per::Iteration);
    bench::TimeAtMost("BM_EncodeTypicalLevel", 1e6);
}

FM_BENCH_MAIN();
