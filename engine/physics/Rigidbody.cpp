/*
 * Collects what scripts ask of a body as pending state for the physics world's next sync; nothing
 * here calls Bullet. Forces and impulses add up between steps, while a later move target replaces
 * an earlier one. The world hears of the body through registration on enable and disable. The
 * codec at the end turns constraint masks into scene data and back.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

FM_REGISTER_COMPONENT(Rigidbody);

Rigidbody::Rigidbody() : state_(std::make_unique<RigidbodyState>()) {}

// Covers a body destroyed while still registered, since the world's lists hold raw pointers to it.
Rigidbody::~Rigidbody() {
    if (state_->registered && state_->world) state_->world->Unregister(*this);
}

void Rigidbody::OnEnable() {
    GetScene().System<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (state_->registered && state_->world) state_->world->Unregister(*this);
}

// Continuous modes gather in force, instant ones in impulse. The mass-independent modes multiply
// by the mass at the time of the call: with mass 2, a VelocityChange of 3 stores an impulse of 6.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            state_->force += force * mass.Get();
            break;
        case ForceMode::Impulse:
            state_->impulse += force;
            break;
        case ForceMode::VelocityChange:
            state_->impulse += force * mass.Get();
            break;
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    state_->hasMoveTarget = true;
    state_->moveTarget = position;
    // The move target is not a Watched field, so the world must be told by hand.
    FieldChanged();
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    state_->hasMoveRotation = true;
    state_->moveRotation = glm::normalize(rotation);
    FieldChanged();
}

void Rigidbody::FieldChanged() {
    if (state_->registered && state_->world) state_->world->BodyChanged(*this);
}

bool Rigidbody::HasConstraint(Constraints c) const {
    const int bits = static_cast<int>(c);
    return (static_cast<int>(constraints.Get()) & bits) == bits;
}

namespace {
const std::pair<const char*, int> kConstraintNames[] = {
    {"None", 0},
    {"FreezePositionX", 2},
    {"FreezePositionY", 4},
    {"FreezePositionZ", 8},
    {"FreezeRotationX", 16},
    {"FreezeRotationY", 32},
    {"FreezeRotationZ", 64},
    {"FreezePosition", 14},
    {"FreezeRotation", 112},
    {"FreezeAll", 126},
};
constexpr int kAllConstraintBits = 126;

bool ConstraintBits(const Json& j, int& bits) {
    if (!j.is_string()) return false;
    for (auto& [n, v] : kConstraintNames)
        if (j.get<std::string>() == n) {
            bits = v;
            return true;
        }
    return false;
}
}  // namespace

void FieldCodec<Rigidbody::Constraints>::Read(Rigidbody::Constraints& v, const Json& j,
                                              LoadContext& c) {
    int bits = 0;
    if (j.is_number_integer()) {
        const auto x = j.get<int64_t>();
        // Checked in 64 bits before narrowing, so a huge number cannot wrap into a valid mask; 1
        // and 128 are refused.
        if (x < 0 || (x & ~int64_t(kAllConstraintBits)) != 0)
            return c.Error("constraint bits must be a combination of 2..64 (126 = all), got " +
                           j.dump());
        bits = static_cast<int>(x);
    } else if (j.is_array()) {
        // An empty list gives None; an unknown name returns before v is assigned.
        for (auto& e : j) {
            int one = 0;
            if (!ConstraintBits(e, one)) return c.Error("unknown constraint " + e.dump());
            bits |= one;
        }
    } else if (!ConstraintBits(j, bits)) {
        return c.Error("expected a constraint name, a list of names or a bit mask, got " +
                       j.dump());
    }
    v = static_cast<Rigidbody::Constraints>(bits);
}

Json FieldCodec<Rigidbody::Constraints>::Write(const Rigidbody::Constraints& v) {
    const int bits = static_cast<int>(v);
    // An exact match wins, so 14 is written as FreezePosition rather than three names.
    for (auto& [n, x] : kConstraintNames)
        if (x == bits) return n;
    Json list = Json::array();
    // Only single-bit names are listed, so 18 becomes FreezePositionX and FreezeRotationX.
    for (auto& [n, x] : kConstraintNames)
        if (x != 0 && (x & (x - 1)) == 0 && (bits & x)) list.push_back(n);
    return list;
}

}  // namespace engine
