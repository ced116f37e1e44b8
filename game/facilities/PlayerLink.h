// PlayerLink: what the facilities and the upgrades ask of the player controller (the cart
// train, the spend sequence, the upgrade reactions), in one place. Every call accepts a null
// player (a scene without one) and then does nothing or answers the neutral value. The player
// is passed as its component (a PlayerCTRL).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

class PlayerLink {
  public:
    /// The scene's first shown player controller, or nullptr.
    static engine::Component* Find(const engine::Scene& scene);
    /// The player's transform, or nullptr.
    static engine::Transform* TransformOf(engine::Component* p);
    /// Starts the spend sequence for `m` gem objects as a timed sequence of `owner`.
    static void StartSpend(engine::Component& owner, engine::Component* p, int m);
    /// The carts hold as many gems as they can (false without a player).
    static bool IsFull(engine::Component* p);
    static int CartCapacity(const engine::Component* p);
    static int MaxCart(const engine::Component* p);
    static int CartCount(engine::Component* p);
    static void AddCart(engine::Component* p);
    /// The last cart of the train, or nullptr when there is none.
    static engine::Transform* LastCart(engine::Component* p);
    /// Upgrade effects: one gem more per cart, one cart more in the train.
    static void RaiseCartCapacity(engine::Component* p);
    static void RaiseMaxCart(engine::Component* p);
    static void UpdateMineSpeed(engine::Component* p, float multiplier);
    static void LevelUp(engine::Component* p);

    /// Flies `piece` to `destination` along an arc of height `h` (the scene's PlayBezier); the
    /// flight's end hook puts it into the cart. False when the scene has no flights.
    static bool Fly(engine::SceneObject& piece, engine::SceneObject& destination, float h);
    /// The resource on `obj` collects itself by its own collect method.
    static void CollectMe(engine::SceneObject& obj);
};

}  // namespace game
