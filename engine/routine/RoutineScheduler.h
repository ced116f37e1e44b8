// RoutineScheduler: the timed sequences of one scene, each owned by a component. Resumed once
// per frame after the frame steps. A next-frame wait resumes in the next frame; an N-second wait
// in the first frame at which the scaled clock has reached its start + N. A routine whose owner
// is destroyed or hidden is dropped without being resumed, and its frame freed.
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
        RoutineId id;
        Handle<Component> owner;
        Routine routine;
        Wait wait;
        double yieldTime;
        uint64_t yieldFrame;
        bool stopped = false;
    };
    bool Step(size_t index, double now, uint64_t frame);  // false when the routine ended
    void Sweep();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0;  // >0 while resuming, so sweeps wait until no routine is executing
};

}  // namespace engine
