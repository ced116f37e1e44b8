/*
 * Counts steps taken through a base-class pointer; the counter is held by reference, so the
 * caller's int must outlive the step.
 */
#include "bench/support/OpaqueStep.h"

namespace bench {

namespace {

class CountingStep final : public OpaqueStep {
  public:
    explicit CountingStep(int& c) : counter_(c) {}
    [[gnu::noinline]] bool MoveNext() override {
        ++counter_;
        current = engine::Wait::NextFrame();
        return true;
    }

  private:
    int& counter_;
};

}  // namespace

std::unique_ptr<OpaqueStep> MakeCountingStep(int& counter) {
    return std::make_unique<CountingStep>(counter);
}

}  // namespace bench
