// PlayerLink: the few things facilities and levels ask of the player's side by object rather
// than by type: finding the player, the last cart of its train, a flight to a cart, and a
// resource collecting itself. Every call accepts a missing player or flight system and then
// does nothing or answers none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

class PlayerCTRL;

class PlayerLink {
public:
    /// The scene's first shown player controller, or nullptr.
    static engine::Component* Find(const engine::Scene& scene);
    /// The player's transform, or nullptr.
    static engine::Transform* TransformOf(engine::Component* p);
    /// The carts hold as many gems as they can (false without a player).
    static bool IsFull(engine::Component* p);
    /// Gems per cart and most carts (0 without a player).
    static int CartCapacity(const engine::Component* p);
    static int MaxCart(const engine::Component* p);
    /// The last cart of the train, or nullptr when there is none.
    static engine::Transform* LastCart(PlayerCTRL* p);
    /// Flies `piece` to `destination` along an arc of height `h` (the scene's PlayBezier); the
    /// flight's end hook puts it into the cart. False when the scene has no flights.
    static bool Fly(engine::SceneObject& piece, engine::SceneObject& destination, float h);
    /// The resource on `obj` collects itself by its own collect method.
    static void CollectMe(engine::SceneObject& obj);
};

}  // namespace game
