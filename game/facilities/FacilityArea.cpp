/*
 * Measures a facility's interaction area in two ways: as drawn, from the flat meshes of the circle
 * and its rings, and as acting, from the trigger collider widened by the player's own reach. Both
 * give a centre, a near radius and a farthest radius, so they can be compared. Acting first finds
 * the player's farthest-reaching accepted part, then cuts the trigger at that part's height. The
 * remaining functions pick a ring radius, switch the circle's look and play a sound.
 */
#include "game/facilities/FacilityArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/facilities/Facility.h"
#include "game/support/ContactFilter.h"
#include "game/support/ContactTrigger.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

float FlatLength(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The outline a flat mesh draws on the ground: its extent seen from above, under its object's
// placement (turned about the vertical only, as pads are).
bool Outline(const engine::MeshRenderer& r, FacilityArea::Circle& out) {
    const auto mesh = r.SharedMesh();
    if (!mesh || mesh->vertices.empty()) return false;
    const engine::Bounds b = mesh->GetBounds();
    const engine::Transform& t = r.GetTransform();
    const Vec3 s = glm::abs(t.LossyScale());
    // Half extents in world size: a mesh of 2 by 3 at scale 2 gives 2 and 3, hence radius 2 and
    // farthest 3. Both are equal for a round or square mesh.
    const float x = b.size.x * 0.5f * s.x, z = b.size.z * 0.5f * s.z;
    out.centre = t.TransformPoint(b.center);
    out.radius = std::min(x, z);
    out.farthest = std::max(x, z);
    return true;
}

// Half the length of a section through a round shape of `r` at `dy` from its middle.
float Section(float r, float dy) {
    // Pythagoras: radius 5 cut 3 from the middle leaves 4. Callers pass dy as 0 or more; from r
    // upwards the cut misses the shape, and the early 0 avoids the root of a negative number.
    return dy >= r ? 0 : std::sqrt(r * r - dy * dy);
}

// The horizontal section of `c` at world height `y`; false when `c` is no shape that gives one.
bool SectionAt(const engine::Collider& c, float y, FacilityArea::Circle& out, std::string& why) {
    const engine::Transform& t = c.GetTransform();
    const Vec3 s = glm::abs(t.LossyScale());
    if (const auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        // Here a is the capsule's long axis and b and d are the two across it; direction 1 gives b
        // = 2 and d = 0.
        const int a = cap->direction, b = (a + 1) % 3, d = (a + 2) % 3;
        const Vec3 axis = t.Rotation() * Vec3(a == 0, a == 1, a == 2);
        // Allows a tilt of about 2.5 degrees. The absolute value also accepts a capsule standing
        // on its head.
        if (std::abs(axis.y) < 0.999f) {
            why = "its trigger is a capsule that does not stand upright";
            return false;
        }
        const float r = cap->radius * std::max(s[b], s[d]);
        // The height includes the round caps, so half of it can never be less than the radius; a
        // shorter capsule is treated as a sphere.
        const float half = std::max(cap->height * s[a] * 0.5f, r);
        out.centre = t.TransformPoint(cap->center);
        // Along the straight middle part dy is 0 and the section has the full radius; only in the
        // caps does it narrow. With half 2 and radius 0.5, a height 1.8 from the centre gives dy
        // 0.3 and a section of 0.4.
        const float dy = std::max(0.0f, std::abs(y - out.centre.y) - (half - r));
        out.radius = out.farthest = Section(r, dy);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        out.centre = t.TransformPoint(sphere->center);
        out.radius = out.farthest =
            Section(sphere->radius * std::max({s.x, s.y, s.z}), std::abs(y - out.centre.y));
    } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        out.centre = t.TransformPoint(box->center);
        // Takes the box as upright, since half.y is compared directly with a world height. A base
        // of 3 by 4 gives radius 1.5 and farthest 2.5.
        const Vec3 half = box->size.Get() * s * 0.5f;
        if (std::abs(y - out.centre.y) > half.y) {
            out.radius = out.farthest = 0;
        } else {
            // Seen from above a box is a rectangle: its sides are nearest, its corners farthest.
            out.radius = std::min(half.x, half.z);
            out.farthest = std::sqrt(half.x * half.x + half.z * half.z);
        }
    } else {
        why = "its trigger is of a shape that has no circle on the ground";
        return false;
    }
    // Shapes that are missed at this height arrive here with 0. By then the centre has been
    // written, so the result may be used only when the function returns true.
    if (out.farthest <= 0) {
        why = "its trigger does not reach the height of the player's feet";
        return false;
    }
    return true;
}

// How far a part of the player reaches out from its feet (seen from above), and the height of its
// middle; false when the part is of no shape measured here.
bool Reach(const engine::Collider& c, const Vec3& feet, float& reach, float& y) {
    const engine::Transform& t = c.GetTransform();
    const Vec3 s = glm::abs(t.LossyScale());
    Vec3 centre(0);
    float r = 0;
    if (const auto* cc = dynamic_cast<const engine::CharacterController*>(&c)) {
        centre = t.TransformPoint(cc->center);
        r = cc->radius * std::max(s.x, s.z);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        centre = t.TransformPoint(sphere->center);
        r = sphere->radius * std::max({s.x, s.y, s.z});
    } else if (const auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        centre = t.TransformPoint(cap->center);
        r = cap->radius * std::max({s.x, s.y, s.z});
    } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        centre = t.TransformPoint(box->center);
        const Vec3 half = box->size.Get() * s * 0.5f;
        r = std::sqrt(half.x * half.x + half.z * half.z);
    } else {
        return false;
    }
    // Adds the part's sideways offset to its own radius, as if it always pointed outwards: a part
    // 0.3 off the feet with radius 0.5 reaches 0.8.
    reach = FlatLength(centre - feet) + r;
    y = centre.y;
    return true;
}

}  // namespace

// Lists the area itself first, then its direct children named "Ring". Objects without a mesh to
// outline are left out, so the list can be empty. Active state is not tested here.
std::vector<FacilityArea::Drawing> FacilityArea::Drawn(const engine::SceneObject& area) {
    std::vector<Drawing> out;
    auto add = [&out](const engine::SceneObject& o) {
        const auto* r = o.GetComponent<engine::MeshRenderer>();
        Drawing d{&o, {}};
        if (r && Outline(*r, d.circle)) out.push_back(d);
    };
    add(area);
    for (const engine::Transform* child : area.GetTransform().Children())
        if (child->GetObject().name == "Ring") add(child->GetObject());
    return out;
}

bool FacilityArea::Acting(const engine::SceneObject& area, const engine::SceneObject& player,
                          Circle& out, std::string& why) {
    const engine::Collider* trigger = nullptr;
    // The first trigger in component order is the one measured; further ones are ignored.
    for (const engine::Collider* c : area.GetComponents<engine::Collider>())
        if (c->isTrigger) trigger = trigger ? trigger : c;
    if (!trigger) {
        why = "it has no trigger";
        return false;
    }
    const Vec3 feet = player.GetTransform().Position();
    const auto triggers = area.GetComponents<ContactTrigger>();
    // Starts below zero so that even a part with a reach of 0 counts, and a negative value
    // afterwards means that no part was accepted.
    float reach = -1, height = feet.y;
    for (const engine::Collider* part : player.GetComponentsInChildren<engine::Collider>(true)) {
        // One ContactTrigger on the area accepting the part's layer is enough.
        const bool taken =
            std::any_of(triggers.begin(), triggers.end(), [&](const ContactTrigger* t) {
                return ContactFilter::LayerAccepted(t->layerNames, *part);
            });
        float r = 0, y = 0;
        // Reach and height are replaced together, because the trigger must be cut at the height of
        // the very part that reaches farthest.
        if (taken && Reach(*part, feet, r, y) && r > reach) reach = r, height = y;
    }
    if (triggers.empty() || reach < 0) {
        why = "its triggers take no part of the player \"" + player.name + "\"";
        return false;
    }
    // The player stands on the ground the pad lies on: its parts stand as high above the pad.
    const float y = area.GetTransform().Position().y + (height - feet.y);
    // With the pad at height 2, the feet at 0.5 and the part's middle at 1.4, the cut is made at
    // 2.9.
    if (!SectionAt(*trigger, y, out, why)) return false;
    // Contact begins when the part's edge meets the trigger's edge, so measured at the feet the
    // circle is larger by the reach: 1.5 with a reach of 0.5 acts from 2.
    out.radius += reach;
    out.farthest += reach;
    return true;
}

// Takes the widest extent among the circle and its rings. The default also applies when a circle
// exists but nothing measurable is drawn, so the result does not collapse to 0.
float FacilityArea::RingRadius(const Facility& f) {
    const engine::SceneObject* circle = f.interactCircle.Get();
    if (!circle) return kDefaultRadius;
    float radius = 0;
    for (const Drawing& d : Drawn(*circle)) radius = std::max(radius, d.circle.farthest);
    return radius > 0 ? radius : kDefaultRadius;
}

// Leaves the circle's own renderer as the visible part by enabling it and deactivating its direct
// children, rings included.
void FacilityArea::SwitchCircle(engine::SceneObject* circle) {
    if (!circle) return;
    if (auto* r = circle->GetComponent<engine::Renderer>()) r->SetEnabled(true);
    for (engine::Transform* child : circle->GetTransform().Children())
        child->GetObject().SetActive(false);
}

// A missing holder, source or clip simply means no sound. PlayOneShot leaves the clip assigned to
// the source unchanged.
void FacilityArea::PlaySound(AudioHolder* holder, AudioHolder::SFX s) {
    engine::AudioSource* source = holder ? holder->player.Get() : nullptr;
    const auto* clip = holder ? holder->Clip(s) : nullptr;
    if (source && clip) source->PlayOneShot(*clip);
}

}  // namespace game
