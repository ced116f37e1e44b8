// Component: the base of every script and engine part attached to a scene object, with the
// life-cycle steps the frame loop calls. Order of steps per component:
//   Awake (first time the object is active in the hierarchy) -> OnEnable -> Start (once, before
//   its first Update) -> Update / LateUpdate each frame -> OnDisable -> OnDestroy.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentClass.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
struct TypeInfo;

class Component : public Object {
  public:
    ~Component() override;

    /// The object this component is attached to (always valid while the component lives).
    SceneObject& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    /// The registered type (name, fields, execution order); nullptr for unregistered types.
    const TypeInfo* Type() const { return type_; }
    /// Registered type name, or "?" when unregistered.
    const std::string& TypeName() const;
    /// Execution order of this component's type: lower runs first.
    int ExecutionOrder() const { return executionOrder_; }
    /// The lookup record of this component's concrete class (set when it is attached).
    const ComponentClass& Class() const { return *class_; }

    /// Enabled flag of the behaviour. A disabled component gets no Start/Update/LateUpdate.
    bool IsEnabled() const { return enabled_; }
    /// Enables or disables; runs OnEnable/OnDisable when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Life-cycle steps (override what you need).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    /// False for components that never use Update or LateUpdate (transforms, plain data):
    /// they stay off the scene's update lists, so a frame does not pay a call for them. By
    /// default a registered class answers whether it overrides either; others are listed.
    virtual bool ReceivesFrameSteps() const;
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*pause*/) {}
    virtual void OnApplicationQuit() {}

    /// Checks the limits this component's editor data must keep. The scene loader calls it once
    /// every reference of the load is resolved (no life-cycle step has run yet) and reports each
    /// appended message as a load error naming file, object and component.
    virtual void Validate(std::vector<std::string>& /*errors*/) const {}
    /// Checks the links this component finds in its scene when it is created (the scene's one
    /// game manager, a canvas under it, contact areas on the layers it tells apart). Only a
    /// whole scene can answer for them: `frostmine validate` asks every component of every
    /// scene file once it is built (dormant, nothing has run), never a template alone, and
    /// reports each appended message as an error naming file, object and component.
    virtual void ValidateSceneLinks(std::vector<std::string>& /*errors*/) const {}

    /// Starts a timed sequence owned by this component: runs it at once up to its first wait.
    /// It ends without further resumption when this component's object is destroyed or hidden.
    RoutineId StartCoroutine(Routine routine);
    /// Stops one sequence of this component (no-op when it already ended).
    void StopCoroutine(RoutineId id);
    /// Stops every sequence owned by this component.
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

  protected:
    /// One of this component's Watched fields took a new value (engine/core/Watched.h).
    virtual void FieldChanged() {}

  private:
    template <class T>
    friend class Watched;
    friend class SceneObject;
    friend class Scene;
    friend class RoutineScheduler;
    SceneObject* object_ = nullptr;
    const ComponentClass* class_ = nullptr;
    const TypeInfo* type_ = nullptr;
    int classSlot_ = -1;  // place in the scene's list of its class, -1 when not listed
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    int updateIndex_ = -1;       // slot in the scene's update list, -1 when not listed
    int routineCount_ = 0;       // timed sequences it owns that are not stopped
};

/// `c` as a T, or nullptr: the test every component lookup makes. A table read per call once
/// the class of `c` has met T (see ComponentClass).
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    const int32_t offset = c->Class().Offset<T>(*c);
    if (offset == ComponentClass::kNot) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);  // an interface
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
