// KeptComponent<T>: the answer of GetComponent<T>() on one object, kept until that object's
// components change (SceneObject::ComponentsVersion) or another object is asked about. For
// code that asks the same object every frame (a UI element its parent's layout): a version
// compare instead of a walk over the components. A handle notices an object deleted and
// another made at the same address.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
class KeptComponent {
  public:
    /// o.GetComponent<T>(), looked up again only when something may have changed it.
    T* Of(const SceneObject& o) const {
        if (&o != object_ || o.ComponentsVersion() != version_ || handle_.Get() != &o) {
            object_ = &o;
            handle_ = const_cast<SceneObject*>(&o);
            version_ = o.ComponentsVersion();
            found_ = o.GetComponent<T>();
        }
        return found_;
    }

  private:
    mutable const SceneObject* object_ = nullptr;
    mutable Handle<SceneObject> handle_;
    mutable uint32_t version_ = 0;
    mutable T* found_ = nullptr;
};

}  // namespace engine
