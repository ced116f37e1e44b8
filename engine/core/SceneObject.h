// SceneObject: a named node of a scene with a tag, a layer, an active flag, a transform and
// its components. Component lookups (on the object, in children, in parents) live here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class SceneObject : public Object {
  public:
    /// The tag of an object whose data names none; every project knows it.
    static constexpr const char* kUntaggedTag = "Untagged";

    std::string name;
    std::string tag = kUntaggedTag;
    int layer = 0;  // 0..31, names in the project's layer table

    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }
    /// Stable id: loading the same scene again gives the same ids. An object a save keeps by id
    /// has the one its scene file gives it, which stays when the level is regenerated.
    int GetInstanceID() const { return instanceId_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides; first showing runs Awake/OnEnable, hiding runs OnDisable and ends the
    /// timed sequences of every component below.
    void SetActive(bool active);

    /// Adds a component; it is awoken at once when the object is active in a running scene.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->class_ = &ComponentClass::Of<T>();
        Attach(std::move(owned));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    /// Moves whenever a component is attached to this object or deleted from it.
    uint32_t ComponentsVersion() const { return componentsVersion_; }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_;  // always component 0
        } else {
            for (auto& c : components_)
                if (T* t = ComponentCast<T>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Self first, then depth-first through the children (shown ones unless includeInactive).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->Children())
            if (auto* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every component of the type on this object and below, depth-first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The same into `out` (cleared first; keeps its capacity, so a list reused every frame
    /// allocates nothing).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    /// Self first, then up the parent chain.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->Parent())
            if (auto* c = t->GetObject().GetComponent<T>()) return c;
        return nullptr;
    }

    /// Depth-first walk of this object and its descendants (all, shown or not).
    template <class F>
    void ForEachInHierarchy(F&& f) {
        f(*this);
        for (Transform* child : transform_->Children()) child->GetObject().ForEachInHierarchy(f);
    }

    /// "Parent/Child/Name" from the scene root.
    std::string Path() const;

    /// The component (an ObjectKeeper) that takes this object back instead of its deletion;
    /// none by default. See engine/core/ObjectKeeper.h.
    void SetKeeper(Component* keeper) { keeper_ = keeper; }
    Component* Keeper() const { return keeper_.Get(); }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    SceneObject() = default;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* child : transform_->Children())
            child->GetObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int instanceId_ = 0;
    int sceneIndex_ = -1;  // position in the scene's ownership list
    uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the scene activates it
    Handle<Component> keeper_;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace engine
