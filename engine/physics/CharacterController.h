// CharacterController: an upright capsule moved by Move with collide-and-slide. It is a
// collider (triggers see it, dynamic bodies bump into it) but no rigid body: nothing pushes
// it. Move sweeps the capsule through the Bullet world in three passes — up by stepOffset,
// sideways sliding along what it hits (up to 4 slides), down by the step plus the motion's
// downward part — and ignores triggers, itself and its own child colliders. Surfaces steeper
// than slopeLimit act as walls; a step that would land on one is taken back.
#pragma once

#include <array>

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"

class btConvexShape;

namespace engine {

class CharacterController : public Collider {
  public:
    /// Which sides the last Move touched something on.
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    /// Capsule centre relative to the object's position (turned with it, scaled with it).
    Watched<Vec3> center{*this, Vec3(0)};
    /// Capsule radius, scaled by the larger of the object's x and z scale.
    Watched<float> radius{*this, 0.5f};
    /// Whole length, caps included, scaled by the object's y scale.
    Watched<float> height{*this, 2.0f};
    /// Degrees from flat; steeper ground is a wall.
    float slopeLimit = 45;
    /// Highest step climbed without a jump.
    float stepOffset = 0.3f;
    /// Gap kept between the capsule and what it touches.
    float skinWidth = 0.08f;
    /// Motions shorter than this are not carried out.
    float minMoveDistance = 0;

    /// The last Move ended standing on walkable ground.
    bool isGrounded = false;
    /// Displacement of the last Move divided by that frame's time.
    Vec3 velocity{0};
    /// What the last Move touched.
    CollisionFlags collisionFlags = None;

    /// Moves by `motion` (world units, this frame) with collide-and-slide; returns what was
    /// touched. Listeners on this object get OnControllerColliderHit once per touched
    /// collider, after the move.
    CollisionFlags Move(const Vec3& motion);

    template <class B>
    static void Reflect(B& b) {
        b.Field("center", &CharacterController::center);
        b.Field("radius", &CharacterController::radius);
        FieldAtLeast(b, &CharacterController::radius, 0.0f);
        b.Field("height", &CharacterController::height);
        FieldAtLeast(b, &CharacterController::height, 0.0f);
        b.Field("slopeLimit", &CharacterController::slopeLimit);
        FieldInRange(b, &CharacterController::slopeLimit, 0.0f, 180.0f);
        b.Field("stepOffset", &CharacterController::stepOffset);
        FieldAtLeast(b, &CharacterController::stepOffset, 0.0f);
        b.Field("skinWidth", &CharacterController::skinWidth);
        FieldAtLeast(b, &CharacterController::skinWidth, 0.0f);
        b.Field("minMoveDistance", &CharacterController::minMoveDistance);
        FieldAtLeast(b, &CharacterController::minMoveDistance, 0.0f);
    }

  protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
    bool CanJoinBody() const override { return false; }
    bool IsController() const override { return true; }

  private:
    static constexpr int kMaxHits = 8;
    struct HitNote {
        Collider* collider;
        Vec3 point, normal;
    };
    struct Attempt {
        PhysicsWorld* world = nullptr;
        const btConvexShape* shape = nullptr;
        float cosSlope = 0.7071f;
        int flags = None;
        bool steepLanding = false;  // the down pass ended on ground steeper than slopeLimit
        int hitCount = 0;
        std::array<HitNote, kMaxHits> hits{};
        Vec3 end{0};
    };
    /// What the last Move was asked and found. The passes are a pure function of these and of
    /// the solid geometry, so the same move (a player standing still under gravity) in a world
    /// whose solid epoch has not moved ends the same way without sweeping again.
    struct LastMove {
        bool valid = false;
        Vec3 start{0}, motion{0}, scale{0};
        std::array<float, 5> params{};
        const void* shape = nullptr;
        uint64_t solidEpoch = 0;
        Attempt result;
    };
    bool SameAsLast(const Vec3& start, const Vec3& motion,
                    const std::array<float, 5>& params) const;
    /// Capsule radius and half height after scaling; false when the shape cannot be built.
    bool Dimensions(float& radius, float& halfHeight) const;
    /// One try of the three passes from `start`; `lift` is the step height used.
    void RunPasses(Attempt& a, const Vec3& start, const Vec3& motion, float lift) const;
    /// Collide-and-slide of `pos` by `delta`; pass 0 = sideways, 1 = down.
    void Slide(Attempt& a, Vec3& pos, const Vec3& delta, int pass, float bottomAtStart) const;
    /// One sweep, stopping skinWidth short of what it hits; true on a hit.
    bool SweepStep(Attempt& a, Vec3& pos, const Vec3& delta, Vec3& normal, Vec3& point) const;
    /// True when a down-pass hit on a slanted `normal` is the rim of a step whose top can be
    /// stood on and lies within stepOffset of where the move began.
    bool OnStepEdge(Attempt& a, const Vec3& point, const Vec3& normal, float bottomAtStart) const;
    void NoteHit(Attempt& a, Collider* c, const Vec3& point, const Vec3& normal) const;

    bool loggedInactive_ = false;
    LastMove last_;
};

}  // namespace engine
