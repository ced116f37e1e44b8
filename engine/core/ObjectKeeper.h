// ObjectKeeper: what a component implements to take back, in place of their deletion, the
// objects it lent out (a pool of pieces a crystal grows again). SceneObject::SetKeeper names
// the keeper of an object; when that object's destruction takes effect at the end of the frame
// (on its own or with what held it), it dies as it would (OnDisable, OnDestroy, every handle to
// it and its components resolves to none from then on) but is not deleted: it is handed to
// TakeBack as a new, hidden, parentless object whose components will wake (Awake, OnEnable,
// Start) again when it is next shown, keeping their memory. What its components hold beyond
// that is as the object's life left it: the keeper puts back what it changed. A keeper that
// declines (false), or is itself being destroyed, lets the object be deleted.
#pragma once

namespace engine {

class SceneObject;

class ObjectKeeper {
  public:
    virtual ~ObjectKeeper() = default;
    /// `object` died and is this keeper's again (hidden, at the scene root). False: delete it.
    virtual bool TakeBack(SceneObject& object) = 0;
};

}  // namespace engine
