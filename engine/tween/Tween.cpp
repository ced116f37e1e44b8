/*
 * Turns each tween request into a Record and hands it to the TweenManager of the target's scene;
 * no value is changed here. The public calls differ only in the record's kind and in how they pack
 * the end value into a Vec4, and all go through Start. Kill asks the same scene's manager to drop
 * a target's tweens.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Record = TweenManager::Record;

TweenHandle Start(Component& target, Record::Kind kind, const Vec4& to, float seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is caught
    // along with negative values. Infinity passes it and needs its own test. A duration of exactly
    // 0 is accepted without an error.
    if (!(seconds >= 0) || std::isinf(seconds)) {
        Log::Error("Tween on " + target.GetObject().Path() + " has a bad duration (" +
                   std::to_string(seconds) + " s); it ends at the next frame");
        seconds = 0;
    }
    Record r;
    r.kind = kind;
    r.target = &target;
    r.to = to;
    r.duration = seconds;
    r.createdFrame = Time::FrameCount();
    return target.GetScene().System<TweenManager>().Add(std::move(r));
}

// Packs the rotation as x, y, z, w so it fits the same field as the other end values; whatever
// reads the record must keep that order.
Vec4 QuatVec(const Vec3& euler) {
    const Quat q = QuatFromEuler(euler);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

TweenHandle Tween::Move(Transform& target, Vec3 worldTo, float seconds) {
    return Start(target, Record::Kind::Position, Vec4(worldTo, 0), seconds);
}

TweenHandle Tween::LocalMove(Transform& target, Vec3 localTo, float seconds) {
    return Start(target, Record::Kind::LocalPosition, Vec4(localTo, 0), seconds);
}

TweenHandle Tween::Rotate(Transform& target, Vec3 eulerTo, float seconds) {
    return Start(target, Record::Kind::Rotation, QuatVec(eulerTo), seconds);
}

TweenHandle Tween::LocalRotate(Transform& target, Vec3 eulerTo, float seconds) {
    return Start(target, Record::Kind::LocalRotation, QuatVec(eulerTo), seconds);
}

TweenHandle Tween::Scale(Transform& target, Vec3 localScaleTo, float seconds) {
    return Start(target, Record::Kind::LocalScale, Vec4(localScaleTo, 0), seconds);
}

TweenHandle Tween::Fade(Graphic& target, float alphaTo, float seconds) {
    // Alpha travels in the x component, and the rest is unused padding.
    return Start(target, Record::Kind::Alpha, Vec4(alphaTo, 0, 0, 0), seconds);
}

TweenHandle Tween::Size(RectTransform& target, Vec2 sizeTo, float seconds) {
    return Start(target, Record::Kind::SizeDelta, Vec4(sizeTo, 0, 0), seconds);
}

int Tween::Kill(const Component& target) {
    // A scene may have no manager, in which case there is nothing to end and the count is 0.
    TweenManager* tweens = target.GetScene().FindSystem<TweenManager>();
    return tweens ? tweens->KillTarget(target) : 0;
}

}  // namespace engine
