/*
 * Carries out the parts of a component that need its scene: leaving the scene's lists, switching
 * on and off, and running timed sequences through the scene's scheduler. Apart from the
 * destructor, calls that reach the scene expect an attached object.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

bool Component::ReceivesFrameSteps() const {
    // An unregistered type has no record of what it overrides, so it is assumed to need the steps.
    return !type_ || type_->frameSteps;
}

Component::~Component() {
    if (!object_) return;
    Scene& scene = object_->GetScene();
    if (updateIndex_ >= 0) scene.UnlistForUpdate(*this);
    if (classSlot_ >= 0) scene.UnlistByClass(*this);
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

Scene& Component::GetScene() const {
    return object_->GetScene();
}

const std::string& Component::TypeName() const {
    static const std::string unknown = "?";
    return type_ ? type_->name : unknown;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene& scene = GetScene();
    // In these cases only the flag changes, and no callback runs here.
    if (!scene.Live() || !object_->ActiveInHierarchy() || !awoken_) return;
    if (enabled) {
        if (!enableCalled_) {
            // Set before the call, so a SetEnabled(false) made inside OnEnable still gets its
            // OnDisable.
            enableCalled_ = true;
            OnEnable();
        }
        // Start is queued rather than run here, and only until it has run once.
        if (!started_) scene.QueueStart(*this);
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    return GetScene().Routines().Start(*this, std::move(routine), Time::Now(), Time::FrameCount());
}

void Component::StopCoroutine(RoutineId id) {
    GetScene().Routines().Stop(id);
}

void Component::StopAllCoroutines() {
    GetScene().Routines().StopAll(*this);
}

}  // namespace engine
