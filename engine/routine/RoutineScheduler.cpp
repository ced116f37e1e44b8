#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
bool OwnerAlive(const Handle<Component>& owner) {
    Component* c = owner.Get();
    return c && !c->IsDestroyPending() && !c->GetObject().IsDestroyPending() &&
           c->GetObject().ActiveInHierarchy();
}
}  // namespace

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double now, uint64_t frame) {
    const RoutineId id = nextId_++;
    entries_.push_back(Entry{id, Handle<Component>(&owner), std::move(routine), Wait{}, now, frame});
    ++depth_;
    const size_t index = entries_.size() - 1;
    if (!OwnerAlive(entries_[index].owner)) {
        entries_[index].stopped = true;
    } else {
        Step(index, now, frame);
    }
    --depth_;
    // Only trailing ended entries go here (a sequence that ended at once): a full sweep per
    // start would make starting N sequences in a frame cost N squared. The rest is swept
    // after the next resume pass.
    if (depth_ == 0)
        while (!entries_.empty() && entries_.back().stopped) entries_.pop_back();
    return id;
}

bool RoutineScheduler::Step(size_t index, double now, uint64_t frame) {
    // The routine may start other routines and grow `entries_` (moving the entries), so resume
    // a local copy and reach the entry again by index: entries are only erased by Sweep, which
    // waits until no routine is running (depth_ == 0), so the index stays valid.
    Routine local = std::move(entries_[index].routine);
    bool alive = false;
    try {
        alive = local.MoveNext();
    } catch (const std::exception& ex) {
        Log::Error(std::string("Timed sequence ended by an error: ") + ex.what());
    } catch (...) {
        Log::Error("Timed sequence ended by an unknown error");
    }
    Entry& e = entries_[index];
    if (!alive) {
        e.stopped = true;
        return false;  // `local` frees the frame now that it is suspended at its end
    }
    e.wait = local.Current();
    e.yieldTime = now;
    e.yieldFrame = frame;
    e.routine = std::move(local);
    return true;
}

void RoutineScheduler::ResumeDue(double now, uint64_t frame) {
    ++depth_;
    const size_t n = entries_.size();  // routines started during this pass wait for next frame
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped) continue;
        if (!OwnerAlive(e.owner)) {
            e.stopped = true;
            continue;
        }
        if (e.yieldFrame >= frame) continue;
        if (e.wait.kind == Wait::Kind::Seconds && now < e.yieldTime + e.wait.seconds) continue;
        Step(i, now, frame);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e.owner.Get() == &owner) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}

void RoutineScheduler::Clear() { entries_.clear(); }

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.stopped; });
}

}  // namespace engine
