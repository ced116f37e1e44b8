// PlayerLink: the few things facilities, levels and the bot ask of the player's side by object
// rather than by type: finding the player, its cart limits, and a resource collecting itself.
// Every call accepts a missing player and then does nothing or answers none.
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
    /// The carts hold as many gems as they can (false without a player).
    static bool IsFull(engine::Component* p);
    /// Gems per cart and most carts (0 without a player).
    static int CartCapacity(const engine::Component* p);
    static int MaxCart(const engine::Component* p);
    /// The resource on `obj` collects itself by its own collect method.
    static void CollectMe(engine::SceneObject& obj);
};

}  // namespace game
