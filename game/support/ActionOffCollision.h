// ActionOffCollision: a contact trigger that fires its hook when a contact ends (solid,
// or with a trigger volume when onTrigger). Filters the other object by layer name, fires once
// in its lifetime unless multiCollision, and remembers the other object of the last accepted
// contact in colliderObject for the hook's listeners.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/EventHook.h"
#include "engine/data/Reflect.h"
#include "engine/physics/ContactListener.h"

namespace game {

class ActionOffCollision : public engine::Component, public engine::ContactListener {
  public:
    /// Layer names of accepted other objects; empty accepts every layer.
    std::vector<std::string> layerNames;
    /// Invoked once per accepted contact event.
    engine::EventHook myEvent;
    /// True: every accepted event fires; false: only the first in this component's lifetime.
    bool multiCollision = false;
    /// Whether contacts with trigger volumes are handled at all.
    bool onTrigger = true;
    /// The other object of the last accepted contact (kept after it leaves); none until then.
    engine::Handle<engine::SceneObject> colliderObject;

    /// True once a contact was accepted; never reset.
    bool HasCollided() const { return hasCollided; }

    void OnCollisionExit(const engine::Collision& c) override { CollisionAction(*c.collider); }
    void OnTriggerExit(engine::Collider& other) override {
        if (onTrigger) CollisionAction(other);
    }

    template <class B>
    static void Reflect(B& b) {
        b.Field("layerNames", &ActionOffCollision::layerNames);
        b.Field("myEvent", &ActionOffCollision::myEvent);
        b.Field("multiCollision", &ActionOffCollision::multiCollision);
        b.Field("onTrigger", &ActionOffCollision::onTrigger);
        b.Field("colliderObject", &ActionOffCollision::colliderObject);
    }

  private:
    /// The only place the hook fires: layer filter, once-only filter, then accept.
    void CollisionAction(engine::Collider& other);
    bool hasCollided = false;
};

}  // namespace game
