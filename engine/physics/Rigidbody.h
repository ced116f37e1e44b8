// Rigidbody: makes its object's solid colliders (on the object and on children without a body
// of their own) one moving body. Dynamic bodies are moved by the world and write their pose
// back to the transform after each step; kinematic bodies follow their transform (or
// MovePosition) and push dynamic ones without being pushed. The settings are Watched: a body
// that sleeps (kinematic, unmoved) is looked at again only when one of them, its transform or
// its colliders change, or MovePosition / MoveRotation ask.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"
#include "engine/data/Reflect.h"

namespace engine {

struct RigidbodyState;

class Rigidbody : public Component {
  public:
    /// How AddForce's vector is applied at the next physics step.
    enum class ForceMode {
        Force,          // continuous force in newtons, applied over the next step (mass matters)
        Acceleration,   // continuous acceleration over the next step (mass ignored)
        Impulse,        // instant change of momentum
        VelocityChange  // instant change of velocity (mass ignored)
    };
    /// Frozen axes, in world space; values match the usual engine bit layout.
    enum class Constraints : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126
    };

    /// Mass in kilograms; positive.
    Watched<float> mass{*this, 1.0f};
    /// Linear damping rate per second (velocity loses the share 1 - e^-drag each second).
    Watched<float> drag{*this, 0.0f};
    /// Angular damping rate per second.
    Watched<float> angularDrag{*this, 0.05f};
    /// Whether the world's gravity pulls the body (dynamic bodies only).
    Watched<bool> useGravity{*this, true};
    /// Kinematic bodies follow their transform and push dynamic ones without being pushed.
    Watched<bool> isKinematic{*this, false};
    /// Frozen world axes of motion and rotation.
    Watched<Constraints> constraints{*this, Constraints::None};
    /// Linear and angular velocity: read after each step, written by scripts to set them.
    Vec3 velocity{0};
    Vec3 angularVelocity{0};

    Rigidbody();
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;

    /// Adds a force for the next physics step (Force and Acceleration last that one step).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Kinematic: the body travels to `position` during the next step (pushing what is in
    /// the way); dynamic: it is placed there before the next step.
    void MovePosition(const Vec3& position);
    /// As MovePosition, for the rotation.
    void MoveRotation(const Quat& rotation);
    /// True when every bit of `c` is set in `constraints`.
    bool HasConstraint(Constraints c) const;

    template <class B>
    static void Reflect(B& b) {
        b.Field("mass", &Rigidbody::mass);
        FieldRule(
            b, &Rigidbody::mass, [](float m) { return m > 0; }, "must be positive");
        b.Field("drag", &Rigidbody::drag);
        FieldAtLeast(b, &Rigidbody::drag, 0.0f);
        b.Field("angularDrag", &Rigidbody::angularDrag);
        FieldAtLeast(b, &Rigidbody::angularDrag, 0.0f);
        b.Field("useGravity", &Rigidbody::useGravity);
        b.Field("isKinematic", &Rigidbody::isKinematic);
        b.Field("constraints", &Rigidbody::constraints);
    }

  protected:
    /// Has the world look at the body again at the next step (a setting changed).
    void FieldChanged() override;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    std::unique_ptr<RigidbodyState> state_;
};

constexpr Rigidbody::Constraints operator|(Rigidbody::Constraints a, Rigidbody::Constraints b) {
    return static_cast<Rigidbody::Constraints>(static_cast<int>(a) | static_cast<int>(b));
}

/// Scene data: a number (the bit mask), one name or a list of names ("FreezePositionY").
template <>
struct FieldCodec<Rigidbody::Constraints> {
    static const char* Name() { return "constraints"; }
    static void Read(Rigidbody::Constraints& v, const Json& j, LoadContext& c);
    static Json Write(const Rigidbody::Constraints& v);
};

}  // namespace engine
