// RoutineScheduler: the timed sequences of one scene, each owned by a component. Resumed once
// per frame after the frame steps. A next-frame wait resumes in the next frame; an N-second wait
// in the first frame at which the scaled clock has reached its start + N. A routine whose owner
// is destroyed or hidden is dropped without being resumed, and its frame freed: the scene stops
// an owner's routines when it is hidden, asked to be destroyed or torn down (StopAll), so a
// resume pass reads only its own entries (a stopped flag, the frame and the wait).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
  public:
    /// Runs the routine at once up to its first wait, then keeps it if it has not ended.
    RoutineId Start(Component& owner, Routine routine, double now, uint64_t frame);
    /// Marks one routine to end; it is never resumed again.
    void Stop(RoutineId id);
    /// Marks every routine of the owner to end.
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over (in start order), then drops ended ones.
    void ResumeDue(double now, uint64_t frame);
    /// Frees every routine (scene teardown).
    void Clear();
    /// Routines still alive (not ended, not stopped).
    size_t Count() const;
    bool IsRunning(RoutineId id) const;

  private:
    struct Entry {
        Routine routine;
        Component* owner;     // alive while the entry is not stopped (see the header comment)
        double resumeAt;      // a Seconds wait resumes once the clock reaches this
        uint64_t yieldFrame;  // frame of the last step: resumed in a later frame only
        RoutineId id;
        Wait::Kind kind;
        bool stopped;
    };
    bool Step(size_t index, double now, uint64_t frame);  // false when the routine ended
    /// The routine ended (or threw): logs an error, retires the entry. Off the hot path.
    [[gnu::noinline]] void Ended(Entry& e);
    /// Marks an entry stopped (once) and takes it off its owner's count.
    void Retire(Entry& e);
    void Sweep();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    size_t stopped_ = 0;  // stopped entries not swept yet
    int depth_ = 0;       // >0 while resuming, so sweeps wait until no routine is executing
};

}  // namespace engine
