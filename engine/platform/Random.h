// Random: the shared random source the game draws from, one sequence per context (with a queue
// tests use to force outcomes), and SystemRandom, a seeded integer generator an object can own.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Restarts the shared sequence from `seed`; the same seed gives the same draws.
    static void InitState(uint32_t seed);
    /// For tests: the next draw of any kind uses `value` (clamped to [0, 1]) instead of the
    /// sequence, as if Value() had returned it. Queued values are used first, in order.
    static void PushTestValue(float value);
    /// Empties the test queue and restarts the sequence from the default seed.
    static void ResetForTests();
};

/// A pseudo-random integer generator (PCG32); not shared, so its owner's draws are its own.
class SystemRandom {
  public:
    /// Starts from a fixed default seed.
    SystemRandom();
    /// Starts from `seed`; equal seeds give equal sequences.
    explicit SystemRandom(int seed);
    /// A non-negative integer below INT32_MAX.
    int Next();

  private:
    uint64_t state = 0;
};

}  // namespace engine
