#include "app/autoplay/Steering.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"

namespace app::autoplay {

namespace {

using engine::Vec2;
using engine::Vec3;

// The movement step's camera basis: the vector in the ground plane, normalised.
Vec2 FlatPart(const Vec3& v) {
    const Vec2 flat(v.x, v.z);
    const float len = glm::length(flat);
    return len > 0.00001f ? flat / len : Vec2(0);
}

float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

Vec2 Steering::AxesFor(const Vec3& camForward, const Vec3& camRight, Vec2 dir) {
    if (glm::length(dir) <= 1e-6f) return Vec2(0);
    const Vec2 f = FlatPart(camForward);
    const Vec2 r = FlatPart(camRight);
    // Solve vertical * f + horizontal * r = dir.
    const float det = f.x * r.y - f.y * r.x;
    Vec2 axes;
    if (std::fabs(det) > 1e-6f)
        axes = Vec2((dir.x * r.y - dir.y * r.x) / det, (f.x * dir.y - f.y * dir.x) / det);
    else
        axes = Vec2(glm::dot(dir, f), glm::dot(dir, r));  // a degenerate camera: best effort
    const float big = std::max(std::fabs(axes.x), std::fabs(axes.y));
    return big > 1e-6f ? axes / big : Vec2(0);
}

Vec3 Steering::Waypoint(const engine::NavMesh* mesh, const Vec3& player, const Vec3& target,
                        double now, const GroundTest& ground) {
    if (corners_.empty() || FlatDistance(plannedTo_, target) > 0.5f ||
        now - plannedAt_ >= kReplanSeconds)
        Plan(mesh, player, target, now, ground);
    while (next_ + 1 < corners_.size() && FlatDistance(player, corners_[next_]) < kCornerReach)
        ++next_;
    return corners_[next_];
}

void Steering::Reset() {
    corners_.clear();
    next_ = 0;
    plannedAt_ = -1e9;
    holding_ = false;
}

void Steering::Plan(const engine::NavMesh* mesh, const Vec3& player, const Vec3& target, double now,
                    const GroundTest& ground) {
    corners_.clear();
    next_ = 0;
    holding_ = false;
    plannedTo_ = target;
    plannedAt_ = now;
    engine::NavMeshPath path;
    if (mesh && !mesh->IsEmpty() && mesh->CalculatePath(player, target, path)) {
        // The first corner is where the player stands.
        for (size_t i = 1; i < path.corners.size(); ++i) corners_.push_back(path.corners[i]);
    }
    // A partial path (or none) ends short of the target: the last stretch is walked straight
    // where there is ground under all of it, else the player waits at the end of the path.
    if (!corners_.empty() && FlatDistance(corners_.back(), target) <= kCornerReach) return;
    const Vec3 from = corners_.empty() ? player : corners_.back();
    if (ground) {
        const float length = FlatDistance(from, target);
        const int steps = static_cast<int>(std::ceil(length / kGroundStep));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            if (!ground(from + (target - from) * t)) {
                holding_ = true;
                if (corners_.empty()) corners_.push_back(player);
                return;
            }
        }
    }
    corners_.push_back(target);
}

}  // namespace app::autoplay
