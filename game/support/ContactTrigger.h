// ContactTrigger: what the three contact triggers (ActionOnCollision, ActionOffCollision,
// ActionStayCollision) share; they differ only in the contact phase they answer. An accepted
// contact (the other object's layer listed in layerNames, or the list empty; only the first in
// the component's lifetime unless multiCollision) remembers the other object in colliderObject,
// for the hook's listeners, and fires myEvent.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/EventHook.h"
#include "engine/data/Reflect.h"
#include "engine/physics/ContactListener.h"

namespace game {

class ContactTrigger : public engine::Component, public engine::ContactListener {
  public:
    /// The part of a contact's life a trigger answers.
    enum class Phase { Begin, Stay, End };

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

    void OnCollisionEnter(const engine::Collision& c) final;
    void OnCollisionStay(const engine::Collision& c) final;
    void OnCollisionExit(const engine::Collision& c) final;
    void OnTriggerEnter(engine::Collider& other) final;
    void OnTriggerStay(engine::Collider& other) final;
    void OnTriggerExit(engine::Collider& other) final;

  protected:
    explicit ContactTrigger(Phase phase) : phase_(phase) {}

    /// Whether an event of `phase` is answered; `trigger`: the contact is with a trigger
    /// volume. By default the trigger's own phase, trigger volumes only when onTrigger.
    virtual bool Answers(Phase phase, bool trigger) const;

    /// The shared editor fields in their scene-data order, with a trigger's own fields
    /// (`own(b)`) between onTrigger and colliderObject.
    template <class T, class B, class Own>
    static void ReflectTrigger(B& b, Own own) {
        b.Field("layerNames", &T::layerNames);
        b.Field("myEvent", &T::myEvent);
        b.Field("multiCollision", &T::multiCollision);
        b.Field("onTrigger", &T::onTrigger);
        own(b);
        b.Field("colliderObject", &T::colliderObject);
    }

  private:
    /// The only place the hook fires: layer filter, once-only filter, then accept.
    void CollisionAction(engine::Collider& other);

    Phase phase_;
    bool hasCollided = false;
};

}  // namespace game
