// OpaqueStep: a hand-written enumerator with a virtual step, whose class lives in another
// translation unit (OpaqueStep.cpp) and whose step is never inlined, so a call through it is an
// honest virtual call: the benchmarks' baseline for what resuming a timed sequence costs.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"

namespace bench {

class OpaqueStep {
  public:
    virtual ~OpaqueStep() = default;
    /// One step: counts, then waits for the next frame. Always true.
    virtual bool MoveNext() = 0;
    engine::Wait current;
};

/// A step that adds one to `counter` each call; its class is only known to OpaqueStep.cpp.
std::unique_ptr<OpaqueStep> MakeCountingStep(int& counter);

}  // namespace bench
