/*
 * Runs tweens as records that each hold a target plus a start and an end value packed into a Vec4.
 * Add queues a record; Tick reads the start value on the record's first active frame, then
 * interpolates and writes until the end value is reached. Kills only set a flag, and Tick moves
 * ended records to the spare list after its walk, so callbacks can add, kill or clear while
 * records_ is being walked. Add reuses those spares under a new generation number.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Kind = TweenManager::Record::Kind;

Vec4 FromQuat(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The Quat constructor takes w first while the Vec4 keeps it last, so the order changes here and
// in FromQuat.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}

// The value the tween drives, as it is now.
Vec4 Read(Kind kind, Component& c) {
    switch (kind) {
        case Kind::Position:
        case Kind::LocalPosition: {
            auto& t = static_cast<Transform&>(c);
            // A UI element's transform mirrors its anchors; bring it up to date before reading.
            if (auto* rt = t.GetObject().GetComponent<RectTransform>()) rt->Sync();
            return Vec4(kind == Kind::Position ? t.Position() : t.LocalPosition(), 0);
        }
        case Kind::Rotation:
            return FromQuat(static_cast<Transform&>(c).Rotation());
        case Kind::LocalRotation:
            return FromQuat(static_cast<Transform&>(c).LocalRotation());
        case Kind::LocalScale:
            return Vec4(static_cast<Transform&>(c).LocalScale(), 0);
        case Kind::Alpha:
            return Vec4(static_cast<Graphic&>(c).Alpha(), 0, 0, 0);
        case Kind::SizeDelta:
            return Vec4(static_cast<RectTransform&>(c).sizeDelta, 0, 0);
    }
    return Vec4(0);
}

// Inverse of Read: each kind uses the components Read filled, so alpha takes x alone and sizeDelta
// takes x and y. The casts rely on kind matching the target's real type.
void Write(Kind kind, Component& c, const Vec4& v) {
    switch (kind) {
        case Kind::Position:
            static_cast<Transform&>(c).SetPosition(Vec3(v));
            break;
        case Kind::LocalPosition:
            static_cast<Transform&>(c).SetLocalPosition(Vec3(v));
            break;
        case Kind::Rotation:
            static_cast<Transform&>(c).SetRotation(ToQuat(v));
            break;
        case Kind::LocalRotation:
            static_cast<Transform&>(c).SetLocalRotation(ToQuat(v));
            break;
        case Kind::LocalScale:
            static_cast<Transform&>(c).SetLocalScale(Vec3(v));
            break;
        case Kind::Alpha:
            static_cast<Graphic&>(c).SetAlpha(v.x);
            break;
        case Kind::SizeDelta:
            static_cast<RectTransform&>(c).sizeDelta = Vec2(v);
            break;
    }
}

// Rotations use slerp, which keeps the quaternion at unit length; the other kinds mix each
// component, so 10 to 20 at e = 0.25 gives 12.5.
Vec4 Interpolate(const TweenManager::Record& r, float e) {
    if (r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) {
        const Quat a = ToQuat(r.from);
        Quat b = ToQuat(r.to);
        if (glm::dot(a, b) < 0) b = -b;  // same rotation, the shorter way round
        return FromQuat(glm::slerp(a, b, e));
    }
    return glm::mix(r.from, r.to, e);
}

}  // namespace

bool TweenManager::Record::TargetAlive() const {
    const Component* c = target.Get();
    return c && !c->IsDestroyPending() && !c->GetObject().IsDestroyPending();
}

TweenManager::TweenManager(Scene&) {}
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Add(Record record) {
    std::shared_ptr<Record> owned;
    if (spare_.empty()) {
        owned = std::make_shared<Record>(std::move(record));
    } else {
        owned = std::move(spare_.back());
        spare_.pop_back();
        // Read before the assignment below overwrites the whole record, generation included; a
        // record at generation 3 comes back as 4.
        const uint32_t generation = owned->generation + 1;  // old handles to it go stale
        *owned = std::move(record);
        owned->generation = generation;
    }
    records_.push_back(owned);
    return TweenHandle(owned, owned->generation);
}

void TweenManager::Tick(float dt) {
    ticking_ = true;
    const uint64_t frame = Time::FrameCount();
    // Callbacks may add tweens (they wait for the next frame) or kill some; records live on the
    // heap, so a pointer stays good while the vector grows.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = *records_[i];
        if (r.killed || r.finished || r.createdFrame == frame) continue;
        if (!r.TargetAlive()) {
            r.killed = true;
            continue;
        }
        Component& target = *r.target.Get();
        if (!r.started) {
            r.started = true;
            r.from = Read(r.kind, target);
        }
        r.elapsed += dt;
        // A zero duration with a dt of 0 or more fails this test, so the division by it is skipped
        // and the end value is written below. With duration 0.5 and elapsed 0.25 the ease gets
        // 0.5.
        if (r.elapsed < r.duration) {
            Write(r.kind, target, Interpolate(r, EaseValue(r.ease, r.elapsed / r.duration)));
            continue;
        }
        Write(r.kind, target, r.to);
        // Set before the callback runs, so inside it this tween already counts as not playing.
        r.finished = true;
        if (r.onComplete) {
            auto fn = std::move(r.onComplete);
            r.onComplete = nullptr;
            fn();
        }
    }
    ticking_ = false;
    // Ended records move to the spares in place (no scratch buffer); a callback they still
    // hold goes now, as it went with the record before.
    size_t kept = 0;
    // Walks the current size, not count, so records added by callbacks are covered too. Survivors
    // slide down in creation order, which decides who writes last: if B ended in A, B, C, then C
    // moves to slot 1 and the list shrinks to 2.
    for (size_t i = 0; i < records_.size(); ++i) {
        std::shared_ptr<Record>& r = records_[i];
        if (r->killed || r->finished) {
            r->onComplete = nullptr;
            r->target = nullptr;
            spare_.push_back(std::move(r));
        } else {
            if (kept != i) records_[kept] = std::move(r);
            ++kept;
        }
    }
    records_.resize(kept);
}

void TweenManager::Clear() {
    if (ticking_) {
        for (auto& r : records_) r->killed = true;  // Tick drops them once it is done walking
        return;
    }
    records_.clear();
}

size_t TweenManager::Count() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(),
                      [](const std::shared_ptr<Record>& r) { return r->Playing(); }));
}

int TweenManager::KillTarget(const Component& target) {
    int n = 0;
    // Only flags the records, so a completion callback can call this during Tick; the sweep that
    // ends that Tick, or the next one, takes them out.
    for (auto& r : records_)
        if (r->Playing() && r->target.Get() == &target) {
            r->killed = true;
            ++n;
        }
    return n;
}

}  // namespace engine
