// CharacterController implementation: the three sweep passes of Move and the hit callbacks.
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT(CharacterController);

namespace {
constexpr float kEpsilon = 1e-5f;
constexpr int kMaxSlides = 4;
}  // namespace

bool CharacterController::SameAsLast(const Vec3& start, const Vec3& motion,
                                     const std::array<float, 5>& params) const {
    return last_.valid && last_.start == start && last_.motion == motion &&
           last_.params == params && last_.shape == state_->shape.get() &&
           last_.scale == GetTransform().LossyScale() &&
           last_.solidEpoch == state_->world->SolidEpoch();
}

bool CharacterController::Dimensions(float& r, float& halfHeight) const {
    const Vec3 s = glm::abs(GetTransform().LossyScale());
    if (radius < 0 || height < 0) return false;
    r = radius * std::max(s.x, s.z);
    halfHeight = std::max(height * s.y * 0.5f, r);
    return true;
}

bool CharacterController::BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const {
    if (radius < 0 || height < 0) {
        error = "radius and height must not be negative";
        return false;
    }
    const Vec3 s = glm::abs(scale);
    const float r = std::max(radius * std::max(s.x, s.z), 1e-3f);
    const float cylinder = std::max(0.0f, height * s.y - 2 * r);
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    out.offset = center.Get() * scale;
    return true;
}

void CharacterController::FillShapeKey(ShapeKey& key) const {
    key = {center->x, center->y, center->z, radius, height};
}

CharacterController::CollisionFlags CharacterController::Move(const Vec3& motion) {
    PhysicsWorld* world = World();
    if (!world || !IsActiveAndEnabled()) {
        if (!loggedInactive_) {
            loggedInactive_ = true;
            Log::Error(GetObject().Path() +
                       ": CharacterController.Move called on an inactive controller");
        }
        return None;
    }
    world->SyncStructure();
    if (!world->EnsureShape(*this)) return collisionFlags = None;
    const float length = glm::length(motion);
    if (!std::isfinite(length)) {
        Log::Error(GetObject().Path() +
                   ": CharacterController.Move with a motion that is not finite");
        return None;
    }
    if (length < minMoveDistance || length < kEpsilon) {
        velocity = Vec3(0);
        return collisionFlags = None;
    }

    Transform& t = GetTransform();
    const Vec3 offset = t.Rotation() * state_->offset;
    const Vec3 start = t.Position() + offset;

    const std::array<float, 5> params = {slopeLimit, stepOffset, skinWidth, radius, height};
    Attempt a;
    if (SameAsLast(start, motion, params)) {
        a = last_.result;
    } else {
        a.world = world;
        a.shape = static_cast<const btConvexShape*>(state_->shape.get());
        a.cosSlope = std::cos(std::clamp(slopeLimit, 0.0f, 180.0f) * kDeg2Rad);
        const bool sideways = motion.x * motion.x + motion.z * motion.z > kEpsilon * kEpsilon;
        RunPasses(a, start, motion, sideways ? stepOffset : 0.0f);
        if (a.steepLanding && sideways && stepOffset > 0) {
            // The step would put us on ground too steep to stand on: take it back, move flat.
            Attempt flat;
            flat.world = a.world;
            flat.shape = a.shape;
            flat.cosSlope = a.cosSlope;
            RunPasses(flat, start, motion, 0.0f);
            a = flat;
        }
    }

    t.SetPosition(a.end - offset);
    world->PlaceController(*this);
    // Kept after the placement: a controller that stayed put leaves the solid epoch as it was.
    last_ = {true,
             start,
             motion,
             GetTransform().LossyScale(),
             params,
             state_->shape.get(),
             world->SolidEpoch(),
             a};
    const float dt = Time::DeltaTime();
    velocity = dt > 0 ? (a.end - start) / dt : Vec3(0);
    collisionFlags = static_cast<CollisionFlags>(a.flags);
    isGrounded = (a.flags & Below) != 0;

    // Hits go out after the move, once per collider, to the listeners on this object.
    ControllerColliderHit hit;
    hit.controller = this;
    hit.moveDirection = motion / length;
    hit.moveLength = length;
    for (int i = 0; i < a.hitCount; ++i) {
        const HitNote& n = a.hits[static_cast<size_t>(i)];
        hit.collider = n.collider;
        hit.object = &n.collider->GetObject();
        hit.point = n.point;
        hit.normal = n.normal;
        for (size_t k = 0; k < GetObject().Components().size(); ++k) {
            Component* comp = GetObject().Components()[k].get();
            auto* l = ComponentCast<ContactListener>(comp);
            if (l && comp->IsActiveAndEnabled() && !comp->IsDestroyPending())
                l->OnControllerColliderHit(hit);
        }
    }
    return collisionFlags;
}

void CharacterController::RunPasses(Attempt& a, const Vec3& start, const Vec3& motion,
                                    float lift) const {
    float r = 0, half = 0;
    Dimensions(r, half);
    const float bottomAtStart = start.y - half;
    Vec3 pos = start;

    // Up: the motion's upward part, then the step height.
    const float rise = std::max(motion.y, 0.0f);
    float lifted = 0;
    if (rise + lift > kEpsilon) {
        const Vec3 before = pos;
        Vec3 normal, point;
        const bool hit = SweepStep(a, pos, Vec3(0, rise + lift, 0), normal, point);
        const float travelled = pos.y - before.y;
        if (hit && travelled < rise - kEpsilon) a.flags |= Above;
        lifted = std::max(0.0f, travelled - rise);
    }

    // Sideways, sliding along what is in the way.
    const Vec3 flat(motion.x, 0, motion.z);
    if (glm::dot(flat, flat) > kEpsilon * kEpsilon) Slide(a, pos, flat, 0, bottomAtStart);

    // Down: the step height taken back plus the motion's downward part.
    const float drop = lifted + std::max(-motion.y, 0.0f);
    if (drop > kEpsilon) Slide(a, pos, Vec3(0, -drop, 0), 1, bottomAtStart);
    a.end = pos;
}

void CharacterController::Slide(Attempt& a, Vec3& pos, const Vec3& delta, int pass,
                                float bottomAtStart) const {
    Vec3 remaining = delta;
    Vec3 firstNormal(0);
    for (int i = 0; i < kMaxSlides; ++i) {
        const float len = glm::length(remaining);
        if (len < kEpsilon) return;
        const Vec3 before = pos;
        Vec3 n, point;
        if (!SweepStep(a, pos, remaining, n, point)) return;
        const float travelled = glm::length(pos - before);
        const Vec3 left = remaining * (1.0f - std::min(travelled / len, 1.0f));
        const bool walkable = n.y >= a.cosSlope - 1e-4f;
        if (pass == 1) {
            if (walkable || OnStepEdge(a, point, n, bottomAtStart)) {
                a.flags |= Below;
                return;  // standing: no sliding down gentle slopes
            }
            if (i == 0) a.steepLanding = true;
            a.flags |= n.y < -0.1f ? Above : Sides;
        } else {
            // Sideways, only low walkable surfaces (ramps within the step height) are climbed;
            // anything else is a wall and is slid along horizontally.
            const bool climbable = walkable && point.y - bottomAtStart <= stepOffset + skinWidth;
            if (!climbable) {
                a.flags |= n.y < -0.1f ? Above : Sides;
                if (std::abs(n.y) < 0.999f) n = glm::normalize(Vec3(n.x, 0, n.z));
            }
        }
        Vec3 next = left - n * glm::dot(left, n);
        if (i > 0 && glm::dot(next, firstNormal) < 0) {
            // Wedged between two surfaces: follow their crease.
            Vec3 crease = glm::cross(firstNormal, n);
            const float cl = glm::length(crease);
            next = cl > 1e-4f ? crease / cl * glm::dot(left, crease / cl) : Vec3(0);
        }
        if (i == 0) firstNormal = n;
        if (glm::dot(next, delta) <= 0) return;  // never slide back against the wish
        remaining = next;
    }
}

bool CharacterController::SweepStep(Attempt& a, Vec3& pos, const Vec3& delta, Vec3& normal,
                                    Vec3& point) const {
    const float len = glm::length(delta);
    if (len < kEpsilon) return false;
    PhysicsWorld::SweepHit hit;
    if (!a.world->SweepConvex(*a.shape, pos, pos + delta, &GetObject(), hit)) {
        pos += delta;
        return false;
    }
    const Vec3 dir = delta / len;
    normal = hit.normal;
    point = hit.point;
    // Keep skinWidth off the surface: back along the motion for a head-on hit, out along the
    // normal for a grazing one (backing off along a grazing motion would undo the whole step).
    const float approach = std::clamp(-glm::dot(dir, normal), 0.0f, 1.0f);
    pos += dir * std::max(0.0f, hit.fraction * len - skinWidth) +
           normal * (skinWidth * (1.0f - approach));
    NoteHit(a, hit.collider, hit.point, normal);
    return true;
}

bool CharacterController::OnStepEdge(Attempt& a, const Vec3& point, const Vec3& normal,
                                     float bottomAtStart) const {
    // Resting on an edge gives a slanted normal although the top behind the edge is flat:
    // look just past the edge, straight down, for ground we could stand on.
    Vec3 into(-normal.x, 0, -normal.z);
    const float len = glm::length(into);
    if (len < 1e-4f) return false;
    into /= len;
    static const btSphereShape probe(0.01f);
    const Vec3 from = point + into * 0.05f + Vec3(0, 0.1f, 0);
    PhysicsWorld::SweepHit hit;
    return a.world->SweepConvex(probe, from, from - Vec3(0, 0.25f, 0), &GetObject(), hit) &&
           hit.normal.y >= a.cosSlope - 1e-4f &&
           hit.point.y - bottomAtStart <= stepOffset + skinWidth;
}

void CharacterController::NoteHit(Attempt& a, Collider* c, const Vec3& point,
                                  const Vec3& normal) const {
    for (int i = 0; i < a.hitCount; ++i)
        if (a.hits[static_cast<size_t>(i)].collider == c) {
            a.hits[static_cast<size_t>(i)].point = point;
            a.hits[static_cast<size_t>(i)].normal = normal;
            // The list stays in order of last touch, so callbacks see the latest contact last.
            std::rotate(a.hits.begin() + i, a.hits.begin() + i + 1, a.hits.begin() + a.hitCount);
            return;
        }
    if (a.hitCount == kMaxHits) {
        std::rotate(a.hits.begin(), a.hits.begin() + 1, a.hits.end());
        a.hits[kMaxHits - 1] = {c, point, normal};
        return;
    }
    a.hits[static_cast<size_t>(a.hitCount++)] = {c, point, normal};
}

}  // namespace engine
