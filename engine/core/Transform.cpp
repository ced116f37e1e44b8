/*
 * Turns local placement into cached world placement and keeps the sibling lists that form the
 * hierarchy. Setters write local values and mark the subtree stale; the next world read goes
 * through Refresh, which pulls clean values from the parent first. World setters convert into the
 * parent's space and store only local values. Hierarchy edits also bump the scene's treeVersion_.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Transform::Refresh() const {
    glm::mat3 local = glm::mat3_cast(localRotation_);
    // Scaling the columns gives rotation times scale, so a point is scaled along the local axes
    // before it is rotated.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    if (parent_) {
        // World() refreshes a stale parent first, so the recursion climbs to the nearest clean
        // ancestor and leaves the whole chain clean.
        const Cache& p = parent_->World();
        cache_.basis = p.basis * local;
        cache_.position = p.basis * localPosition_ + p.position;
        cache_.rotation = p.rotation * localRotation_;
        cache_.lossyScale = p.lossyScale * localScale_;
    } else {
        cache_.basis = local;
        cache_.position = localPosition_;
        cache_.rotation = localRotation_;
        cache_.lossyScale = localScale_;
    }
    stale_ = false;
}

void Transform::MarkStale() {
    stale_ = true;
    ++worldVersion_;
    // The flag keeps a transform from being listed twice.
    if (watchers_ != 0 && !listedMoved_) ListMoved();
    for (Transform* c : children_)
        if (!c->stale_) c->MarkStale();
}

void Transform::ListMoved() {
    listedMoved_ = true;
    GetObject().GetScene().moved_.emplace_back(this);
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    // The parent's inverse goes on the left because Refresh composes parent rotation times local
    // rotation.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    Touch();
}

Mat4 Transform::LocalToWorldMatrix() const {
    const Cache& w = World();
    Mat4 m(w.basis);
    m[3] = Vec4(w.position, 1);
    return m;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Undoes each level from the root down: translation, rotation, then scale. With no parent or
    // rotation, position 1 and scale 2, world x 5 becomes (5 - 1) / 2 = 2. An axis with zero scale
    // yields 0 instead of dividing by zero.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::LookAt(const Vec3& worldPoint) {
    Vec3 dir = worldPoint - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vec3 up(0, 1, 0);
    // A direction nearly parallel to world up leaves the roll undefined, so z serves as up there.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = Vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(dir, up));
}

std::vector<Transform*>& Transform::SiblingList() {
    return parent_ ? parent_->children_ : GetObject().GetScene().roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
    // Read before parent_ changes, since afterwards these would give the placement under the new
    // parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    // SiblingList follows parent_, so this is now the new parent's list, or the scene's roots.
    SiblingList().push_back(this);
    ++GetObject().GetScene().treeVersion_;
    Touch();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)});
    }
    GetObject().RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    ++GetObject().GetScene().treeVersion_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the removal, so the index counts the other siblings and the list's size means
    // last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = SiblingList();
    ++GetObject().GetScene().treeVersion_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // An empty path returns this transform. The first child with a matching name is taken, with no
    // return to a later namesake if the rest of the path fails.
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->GetObject().name == part) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
