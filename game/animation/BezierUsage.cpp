/*
 * Collects frame time and, whenever more than half a second has built up, instantiates the prefab
 * and hands the new object to the scene's PlayBezier to fly.
 */
#include "game/animation/BezierUsage.h"

#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "game/animation/PlayBezier.h"

namespace game {

FM_REGISTER_COMPONENT(BezierUsage);

void BezierUsage::Update() {
    t += engine::Time::DeltaTime();
    if (t <= 0.5f) return;
    // One launch per frame at most: a 1.2 s frame leaves 0.7, so the next frame launches again.
    t -= 0.5f;
    PlayBezier* pb = PlayBezier::Of(GetScene());
    if (!start || !finish || !prefab || !pb) {
        if (!warned)
            engine::Log::Warning(
                "BezierUsage on \"" + GetObject().Path() +
                "\": needs start, finish, prefab and a PlayBezier in the scene; no flights");
        warned = true;
        return;
    }
    engine::SceneObject* o =
        engine::Instantiate(GetScene(), prefab, start->Position(), engine::Quat(1, 0, 0, 0));
    if (o) pb->AddAnim(*o, finish->GetObject(), 5);
}

}  // namespace game
