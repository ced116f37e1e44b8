// Instantiate: puts new objects into a scene at run time, from a template or as a copy of a
// live object tree. The copy is built dormant and then woken, so when Instantiate returns its
// components have run Awake and OnEnable (when shown); Start runs before their first Update.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/data/Reflect.h"

namespace engine {

/// An instance of `t` in the active scene, under `parent` (a root when null) with the
/// template root's own local placement. A reference that names a template but holds no data
/// is looked up by name. nullptr and one error line in the log when there is no active scene
/// or the template does not build cleanly (checked once per template).
SceneObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
/// As above, then placed at the world `position` and `rotation`.
SceneObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
/// As above, into an explicit scene (`parent` must belong to it).
SceneObject* Instantiate(Scene& scene, const TemplateRef& t, Transform* parent = nullptr);
SceneObject* Instantiate(Scene& scene, const TemplateRef& t, const Vec3& position,
                         const Quat& rotation, Transform* parent = nullptr);

/// A copy of a live object and its children in the original's scene: name, tag, layer, active
/// flags, enabled flags, local placement (a copy without a parent keeps the original's world
/// position and rotation), every registered component with its editor fields (copied through
/// their scene-data form, so non-editor state is not copied), and the children. References
/// into the copied tree point at the copy; references outside it keep their target.
/// Unregistered components and fields that cannot be copied are skipped with one log line.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
/// As above, then placed at the world `position` and `rotation`.
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);

}  // namespace engine
