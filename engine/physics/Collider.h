// Collider: the base of every shape the physics world knows (box, sphere, capsule, height
// field, character controller). A collider is in the world while it is enabled and its object
// is active; it is solid or a trigger, scales with its object's lossy scale and moves with the
// rigid body on its object or a parent (see PhysicsWorld.h for the rules). The fields its shape
// is built from are Watched: a new value has the shape rebuilt at the next physics step, and a
// collider nobody changed or moved costs a step nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;
using ShapeKey = std::array<float, 12>;

class Collider : public Component {
  public:
    /// Trigger volumes report overlaps and push nothing.
    Watched<bool> isTrigger{*this, false};

    Collider();
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;

    /// The rigid body this collider moves with (on its object or the nearest parent), or null.
    Rigidbody* AttachedRigidbody() const;
    /// True while the collider takes part in the physics world (active, enabled, valid shape).
    bool InWorld() const;
    /// Registration serial in its world (contact order follows it); 0 when never registered.
    uint64_t Serial() const;

    /// Shape built for the collider's data and the object's scale.
    struct ShapeBuild {
        std::unique_ptr<btCollisionShape> shape;
        std::vector<float> data;  // storage the shape reads in place (height fields)
        Vec3 offset{0};           // shape origin relative to the object, scale applied
        int gridSamples = 0;      // height fields: samples per side of `data` (rows along +z)
        Vec2 gridCell{0};         // height fields: world spacing of the samples on x and z
    };

  protected:
    /// Builds the Bullet shape for `scale` (absolute lossy scale); false with `error` on bad data.
    virtual bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const = 0;
    /// Fills the numbers the shape depends on (the scale is compared separately).
    virtual void FillShapeKey(ShapeKey& key) const = 0;
    /// False for shapes that never join a rigid body's compound (height fields, controllers).
    virtual bool CanJoinBody() const { return true; }
    /// True for the character controller, which is a collider of its own kind.
    virtual bool IsController() const { return false; }
    /// True for shapes laid out along the world axes whatever the object's rotation (terrain).
    virtual bool IgnoresRotation() const { return false; }
    /// True for shapes built from more than the collider's own Watched fields (a height field
    /// reads its Terrain and heights edited in place): their key is compared every step.
    virtual bool ShapeKeyPolled() const { return false; }
    /// Has the world look at the collider again at the next step (a Watched field changed).
    void FieldChanged() override;
    /// The world this collider registered with, or null while it is not registered.
    PhysicsWorld* World() const;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class CharacterController;
    std::unique_ptr<ColliderState> state_;
};

}  // namespace engine
