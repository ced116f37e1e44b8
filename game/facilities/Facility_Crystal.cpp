/*
 * Spawns the products at the crystal's own position and pushes each copy off with a force. Operate
 * chooses a yaw per copy, at random or through CompassAngle, and ThrowDirection turns it into the
 * push. Copies that collect themselves get a coroutine each, and the whole call costs one unit of
 * `remain`.
 */
#include "game/facilities/Facility_Crystal.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/PlayerLink.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_Crystal);

FacilityProfile Facility_Crystal::Profile() const {
    FacilityProfile p = Facility::Profile();
    p.gives = Resource::Type::Gem;
    const IdleEngine* manager = Id();
    if (manager && manager->autoCollect) p.role = FacilityProfile::Role::Mine;
    return p;
}

float Facility_Crystal::CompassAngle(engine::Vec3 from, engine::Vec3 to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0 && dz == 0) return 0;
    // x goes first, so the angle is measured from +z: dx 1, dz 0 gives 90, and dx 0, dz -1 gives
    // 180, which the next line folds to -180.
    float deg = std::atan2(dx, dz) * 57.29578f;
    if (deg >= 180) deg -= 360;  // atan2 gives (-180, 180]; keep the half-open range
    return deg;
}

engine::Vec3 Facility_Crystal::ThrowDirection(float yaw) {
    // A rotation keeps the length at 1, so throwForce alone sets the strength. Yaw 0 gives about
    // (0, 0.98, 0.17).
    return engine::QuatFromEuler(engine::Vec3(10, yaw, 0)) * engine::Vec3(0, 1, 0);
}

void Facility_Crystal::Operate() {
    const IdleEngine* manager = Id();
    const bool autoCollect = manager && manager->autoCollect;
    engine::Transform* target = player ? &player->GetTransform() : nullptr;
    const engine::Vec3 at = GetTransform().Position();
    for (const auto& [g, ignored] : products) {
        // The break below leaves only this product's loop; the next product is still tried.
        for (int i = 0; i < *products.Find(g); ++i) {
            engine::SceneObject* copy = engine::Instantiate(GetScene(), g);
            if (!copy) break;  // Instantiate logged why; the other copies would fail alike
            copy->GetTransform().SetPosition(at);
            float yaw = static_cast<float>(engine::Random::Range(0, 360));
            if (autoCollect) yaw = target ? CompassAngle(at, target->Position()) : 0;
            if (auto* body = copy->GetComponent<engine::Rigidbody>())
                body->AddForce(ThrowDirection(yaw) * throwForce);
            // Auto-collect wins over collectAfter: a value of 5 still means 1 second. A
            // collectAfter of 0 counts as set.
            if (autoCollect)
                StartCoroutine(AutoCollectCoroutine(copy, 1));
            else if (collectAfter >= 0)
                StartCoroutine(AutoCollectCoroutine(copy, collectAfter));
        }
    }
    // Charged once per call, however many copies were made.
    remain -= 1;
    if (remain <= 0) SetStatus(Status::Abandoned, false, false, false);
}

engine::Routine Facility_Crystal::AutoCollectCoroutine(engine::Handle<engine::SceneObject> a,
                                                       float seconds) {
    co_yield engine::Wait::Seconds(seconds);
    // Resolved after the wait, because the copy may have been destroyed meanwhile.
    if (engine::SceneObject* obj = a.Get()) PlayerLink::CollectMe(*obj);
}

}  // namespace game
