#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
bool OwnerAlive(const Component& c) {
    return !c.IsDestroyPending() && !c.GetObject().IsDestroyPending() &&
           c.GetObject().ActiveInHierarchy();
}
}  // namespace

void RoutineScheduler::Retire(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    ++stopped_;
    --e.owner->routineCount_;
}

inline bool RoutineScheduler::Step(size_t index, double now, uint64_t frame) {
    // The routine may start other routines and grow `entries_` (moving the entries, not the
    // coroutine frames), so resume the coroutine itself and reach the entry again by index:
    // entries are only erased by Sweep, which waits until no routine is running (depth_ > 0).
    Routine::HandleType h = entries_[index].routine.Coroutine();  // resume() is not const in libc++
    h.resume();
    Entry& e = entries_[index];
    const Routine::promise_type& p = h.promise();
    if (p.error || h.done()) [[unlikely]] {
        Ended(e);
        return false;
    }
    if (e.stopped) return false;  // its owner went away while it ran
    e.kind = p.current.kind;
    if (e.kind == Wait::Kind::Seconds) e.resumeAt = now + p.current.seconds;
    e.yieldFrame = frame;
    return true;
}

void RoutineScheduler::Ended(Entry& e) {
    Routine::promise_type& p = e.routine.Coroutine().promise();
    if (p.error) {
        try {
            std::rethrow_exception(std::exchange(p.error, nullptr));
        } catch (const std::exception& ex) {
            Log::Error(std::string("Timed sequence ended by an error: ") + ex.what());
        } catch (...) {
            Log::Error("Timed sequence ended by an unknown error");
        }
    }
    Retire(e);  // its frame is freed when the entry is swept
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double now, uint64_t frame) {
    const RoutineId id = nextId_++;
    const bool alive = OwnerAlive(owner);
    entries_.push_back(
        Entry{std::move(routine), &owner, now, frame, id, Wait::Kind::NextFrame, !alive});
    if (!alive) {
        ++stopped_;
    } else {
        ++owner.routineCount_;
        ++depth_;
        Step(entries_.size() - 1, now, frame);
        --depth_;
    }
    // Only trailing ended entries go here (a sequence that ended at once): a full sweep per
    // start would make starting N sequences in a frame cost N squared. The rest is swept
    // after the next resume pass.
    if (depth_ == 0)
        while (!entries_.empty() && entries_.back().stopped) {
            entries_.pop_back();
            --stopped_;
        }
    return id;
}

void RoutineScheduler::ResumeDue(double now, uint64_t frame) {
    ++depth_;
    const size_t n = entries_.size();  // routines started during this pass wait for next frame
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped || e.yieldFrame >= frame) continue;
        if (e.kind == Wait::Kind::Seconds && now < e.resumeAt) continue;
        Step(i, now, frame);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) Retire(e);
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_)
        if (e.owner == &owner) Retire(e);
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    if (stopped_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
    stopped_ = 0;
}

void RoutineScheduler::Clear() {
    entries_.clear();
    stopped_ = 0;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.stopped; });
}

}  // namespace engine
