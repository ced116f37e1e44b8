/*
 * Draws pseudo-random numbers by stepping a 64-bit state. The Random draws take a queued test
 * value first, which leaves the context's state unmoved, and step that state only when the queue
 * is empty. SystemRandom steps its own state and ignores the queue, though both seed the same way.
 */
#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include "engine/platform/Context.h"

namespace engine {

namespace {

// PCG32 (O'Neill): small state, good statistics, cheap enough for per-frame use.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

uint32_t Step(uint64_t& state) {
    uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // A right rotation by 0 to 31; the mask turns the left shift of 32 at rot 0, which is
    // undefined, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint64_t Seeded(uint64_t seed) {
    uint64_t state = 0;
    Step(state);
    state += seed;
    Step(state);
    return state;
}

struct SharedSource {
    uint64_t state = Seeded(kDefaultSeed);
    std::deque<float> testValues;
};

constinit ContextSlot<SharedSource> shared{"engine/platform Random", Context::Order::Engine};
FM_CONTEXT_SLOT(shared);

SharedSource& Shared() {
    return *shared;
}

std::optional<float> TakeTestValue() {
    auto& queue = Shared().testValues;
    if (queue.empty()) return std::nullopt;
    float v = queue.front();
    queue.pop_front();
    return v;
}

}  // namespace

float Random::Value() {
    if (auto forced = TakeTestValue()) return *forced;
    // 24 bits is all a float holds; dividing by 2^24 - 1 lets both 0 and 1 come out.
    return static_cast<float>(Step(Shared().state) >> 8) / 16777215.0f;
}

int Random::Range(int min, int max) {
    // An empty range uses up neither a queued value nor a step.
    if (max <= min) return min;
    // Widened first, since max - min can overflow int.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t offset;
    if (auto forced = TakeTestValue()) {
        // A forced 1.0 with span 6 gives 6, cut to 5 so that max stays excluded.
        offset = std::min(static_cast<uint64_t>(double(*forced) * double(span)), span - 1);
    } else {
        // Scales 32 bits to the span without a modulo: draw 0x80000000 with span 6 gives 3.
        offset = (uint64_t(Step(Shared().state)) * span) >> 32;
    }
    return static_cast<int>(min + static_cast<int64_t>(offset));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::InitState(uint32_t seed) {
    // Queued test values stay and still come first.
    Shared().state = Seeded(seed);
}

void Random::PushTestValue(float value) {
    // NaN would pass through clamp, so it becomes 0.
    Shared().testValues.push_back(std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f));
}

void Random::ResetForTests() {
    shared.ResetCurrent();
}

SystemRandom::SystemRandom() : state(Seeded(kDefaultSeed)) {}

// Through uint32_t, -1 seeds as 4294967295, not sign-extended to 64 bits.
SystemRandom::SystemRandom(int seed) : state(Seeded(static_cast<uint32_t>(seed))) {}

int SystemRandom::Next() {
    // 31 random bits, with the one value INT32_MAX folded away so the result stays below it.
    auto v = static_cast<int>(Step(state) >> 1);
    return v == std::numeric_limits<int32_t>::max() ? 0 : v;
}

}  // namespace engine
