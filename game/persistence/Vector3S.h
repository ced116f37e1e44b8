// Vector3S: the stored form of a position or of Euler angles in degrees: three 32-bit floats,
// a value type written in place inside the save file's records.
#pragma once

#include "engine/core/Math.h"
#include "engine/nrbf/StoredType.h"
#include "game/persistence/SaveLibrary.h"

namespace game {

struct Vector3S {
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3S() = default;
    Vector3S(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    /// Copies the three components of `v`.
    explicit Vector3S(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    /// The 3-vector back.
    engine::Vec3 GetVector3() const { return {x, y, z}; }

    bool operator==(const Vector3S&) const = default;

    static constexpr engine::nrbf::StoredClass kStored{"Vector3S", kSaveLibrary, true};
    template <class S>
    static void Schema(S& s) {
        s.Field("x", &Vector3S::x);
        s.Field("y", &Vector3S::y);
        s.Field("z", &Vector3S::z);
    }
};

}  // namespace game
