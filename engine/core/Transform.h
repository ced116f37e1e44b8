// Transform: placement of a scene object (local position, rotation, scale) and the object
// hierarchy (parent, ordered children). World values are computed through the parent chain.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    bool ReceivesFrameSteps() const override { return false; }

    // Local placement.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { localRotation_ = QuatFromEuler(e); }

    // World placement.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    /// Product of the scales up the chain (ignores rotation skew, as engines usually do).
    Vec3 LossyScale() const;
    Mat4 LocalToWorldMatrix() const;

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    /// Turns the forward axis toward a world point, keeping world up.
    void LookAt(const Vec3& worldPoint);

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents (nullptr = scene root). With worldPositionStays the world placement is kept,
    /// otherwise the local values are kept. The object goes last among its new siblings.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Descendant by "a/b/c" path of child names, or nullptr.
    Transform* Find(std::string_view path) const;
    /// True when this is `other` or below it.
    bool IsChildOf(const Transform& other) const;

private:
    friend class Scene;
    friend class SceneObject;
    std::vector<Transform*>& SiblingList();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
