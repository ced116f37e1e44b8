// CharacterController: an upright capsule moved by Move with collide-and-slide. It is a
// collider (triggers see it, dynamic bodies bump into it) but no rigid body: nothing pushes
// it. Move sweeps the capsule through the Bullet world in three passes — up by stepOffset,
// sideways sliding along what it hits (up to 4 slides), down by the step plus the motion's
// downward part — and ignores triggers, itself and its own child colliders. Surfaces steeper
// than slopeLimit act as walls; a step that would land on one is taken back.
#pragma once

#include <memory>
#include <vector>

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"

class btCapsuleShape;

namespace engine {

class CharacterController : public Collider {
public:
    /// Which sides the last Move touched something on.
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;  // whole length, caps included
    float slopeLimit = 45;  // degrees; steeper ground is a wall
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;  // gap kept between the capsule and what it touches
    float minMoveDistance = 0;  // shorter motions are not carried out

    /// Results of the last Move.
    bool isGrounded = false;
    Vec3 velocity{0};  // displacement of the last Move divided by that frame's time
    CollisionFlags collisionFlags = None;

    CharacterController();
    ~CharacterController() override;

    /// Moves by `motion` (world units, this frame) with collide-and-slide; returns what was
    /// touched. Listeners on this object get OnControllerColliderHit once per touched
    /// collider, after the move.
    CollisionFlags Move(const Vec3& motion);

    template <class B>
    static void Reflect(B& b) {
        b.Field("center", &CharacterController::center);
        b.Field("radius", &CharacterController::radius);
        b.Field("height", &CharacterController::height);
        b.Field("slopeLimit", &CharacterController::slopeLimit);
        b.Field("stepOffset", &CharacterController::stepOffset);
        b.Field("skinWidth", &CharacterController::skinWidth);
        b.Field("minMoveDistance", &CharacterController::minMoveDistance);
    }

protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
    bool CanJoinBody() const override { return false; }
    bool IsController() const override { return true; }

private:
    struct Hit;
    struct Pass;
    struct Attempt;
    /// Capsule radius and cylinder length after scaling; false (with an error logged) when bad.
    bool Dimensions(float& r, float& cylinder) const;
    void RunPasses(Attempt& a, const Vec3& start, const Vec3& motion, float lift) const;
    void Slide(Attempt& a, Vec3& pos, const Vec3& motion, int pass) const;
    bool Sweep(const Vec3& from, const Vec3& to, Hit& hit) const;
    void NoteHit(Attempt& a, const Hit& hit) const;

    std::unique_ptr<btCapsuleShape> sweepShape_;
    float sweepRadius_ = -1, sweepCylinder_ = -1;
    bool loggedBadShape_ = false;
};

}  // namespace engine
