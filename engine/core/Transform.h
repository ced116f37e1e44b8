// Transform: placement of a scene object (local position, rotation, scale) and the object
// hierarchy (parent, ordered children). World values are computed through the parent chain and
// kept until something changes: a local change (or a new parent) marks the transform and every
// clean one below it stale, and the next world read recomputes from the nearest clean parent.
// A clean transform always has clean parents, so marking stops at the first stale child.
// WorldVersion() moves each time a clean world placement goes stale; a watched transform is
// then also listed in its scene's moved list, which is how the physics sync finds what moved
// without looking at every collider.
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
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Touch();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Touch();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = QuatFromEuler(e);
        Touch();
    }

    // World placement (cached; see the header comment).
    Vec3 Position() const { return World().position; }
    void SetPosition(const Vec3& p);
    Quat Rotation() const { return World().rotation; }
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    /// Product of the scales up the chain (ignores rotation skew, as engines usually do).
    Vec3 LossyScale() const { return World().lossyScale; }
    Mat4 LocalToWorldMatrix() const;
    /// Moves each time this transform's world placement (position, rotation, scale) may have
    /// changed since it was last read: compare with a value kept from an earlier read.
    uint32_t WorldVersion() const { return worldVersion_; }

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 TransformPoint(const Vec3& local) const {
        const Cache& w = World();
        return w.basis * local + w.position;
    }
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

    /// While watched (a count, for the physics world's colliders and bodies), the transform is
    /// listed in its scene's moved list the first time its world placement goes stale after it
    /// was last taken from there (Scene::TakeMovedTransforms), so a reader visits what moved
    /// instead of comparing every WorldVersion.
    void Watch() { ++watchers_; }
    void Unwatch() {
        if (watchers_ > 0) --watchers_;
    }

  private:
    friend class Scene;
    friend class SceneObject;
    std::vector<Transform*>& SiblingList();

    /// World placement of the object: basis = rotation times scale, down the whole chain.
    struct Cache {
        glm::mat3 basis{1};
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 lossyScale{1};
    };
    const Cache& World() const {
        if (stale_) Refresh();
        return cache_;
    }
    void Refresh() const;
    /// After a local change: this transform and the clean ones below it go stale.
    void Touch() {
        if (!stale_) MarkStale();
    }
    void MarkStale();
    void ListMoved();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Cache cache_;
    mutable bool stale_ = true;
    bool listedMoved_ = false;  // in the scene's moved list
    uint16_t watchers_ = 0;
    uint32_t worldVersion_ = 0;
};

}  // namespace engine
