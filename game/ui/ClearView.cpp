/*
 * Fades scenery that comes between the camera and the player. Start gathers the renderers under
 * this object once, each with its own opacity; every late step then tests their boxes against
 * three lines from the eye to the player, moves each part's fade between 0 and 1 and writes the
 * tint's alpha from it. Each part keeps its last box, eye, feet and answer, so the lines are
 * tested again only when one of these has changed. Renderers added under the object after Start
 * take no part.
 */
#include "game/ui/ClearView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(ClearView, ClearView::kExecutionOrder);

namespace {

using engine::Vec3;

// Where the camera must see the player: feet, middle and head.
constexpr float kSightHeights[] = {0.3f, 0.9f, 1.7f};
// The boxes are grown a little: a branch's tip just beside the line still covers the player.
constexpr float kMargin = 0.15f;

}  // namespace

// From x = 0 to x = 10, a box spanning x 4 to 6 gives enter 0.4 and leave 0.6, so it is crossed if
// the other axes agree. Merely touching a face counts too, as enter may equal leave.
bool ClearView::SegmentCrossesBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
    // Slabs: the part of the segment inside each pair of parallel faces must overlap.
    float enter = 0, leave = 1;
    const Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces would divide by almost zero; its start alone tells
        // whether it runs between them.
        if (std::fabs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void ClearView::Start() {
    parts_.clear();
    for (engine::MeshRenderer* r :
         GetObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        Part p;
        p.renderer = r;
        p.alpha = r->color.a;
        parts_.push_back(p);
    }
    player_ = GetScene().FindObjectOfType<PlayerCTRL>(true);
}

void ClearView::LateUpdate() {
    if (!camera_.Get()) camera_ = engine::Camera::Main(GetScene());
    const engine::Camera* cam = camera_.Get();
    const engine::Transform* watched = target.Get();
    if (!watched && player_.Get()) watched = &player_.Get()->GetTransform();
    const bool watching = cam && watched && watched->GetObject().ActiveInHierarchy();
    const Vec3 eye = cam ? cam->GetTransform().Position() : Vec3(0);
    const Vec3 feet = watched ? watched->Position() : Vec3(0);
    const float dt = engine::Time::DeltaTime();
    // With fadeSeconds 0.2 and a frame of 0.02 s the step is 0.1, so a full fade takes ten frames.
    // Zero fades in a single frame and avoids the division.
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.0f;
    // The box round every sight line: a box apart from it crosses none of them.
    const Vec3 head = feet + Vec3(0, kSightHeights[std::size(kSightHeights) - 1], 0);
    const Vec3 sightLo = glm::min(eye, glm::min(feet, head));
    const Vec3 sightHi = glm::max(eye, glm::max(feet, head));
    for (Part& p : parts_) {
        engine::MeshRenderer* r = p.renderer.Get();
        if (!r) continue;
        bool inWay = false;
        // A hidden renderer, or a hidden player, leaves inWay false, so the part eases back to its
        // own opacity.
        if (watching && r->IsEnabled() && r->GetObject().ActiveInHierarchy()) {
            const engine::Bounds box = r->WorldBounds();
            const Part::Look look{box.Min() - Vec3(kMargin), box.Max() + Vec3(kMargin), eye, feet};
            const Vec3 &lo = look.lo, &hi = look.hi;
            // (Bits compared: a -0 for a 0 only costs a look.)
            if (p.looked && std::memcmp(&look, &p.look, sizeof(look)) == 0) {
                inWay = p.inWay;
            } else if (glm::any(glm::lessThan(hi, sightLo)) ||
                       glm::any(glm::greaterThan(lo, sightHi))) {
                p.looked = true;
                p.inWay = false;
                p.look = look;
            } else {
                for (const float h : kSightHeights)
                    if (SegmentCrossesBox(eye, feet + Vec3(0, h, 0), lo, hi)) {
                        inWay = true;
                        break;
                    }
                p.looked = true;
                p.inWay = inWay;
                p.look = look;
            }
        }
        const float before = p.fade;
        p.fade = std::clamp(p.fade + (inWay ? step : -step), 0.0f, 1.0f);
        // A part at rest at 0 is left alone. The frame that brings the fade down to 0 still
        // passes, because before differs, and so writes the full opacity back.
        if (p.fade == before && p.fade == 0) continue;
        // With an own alpha of 0.8, fadedAlpha 0.2 and a fade of 0.5 this gives 0.8 * (1 - 0.8 *
        // 0.5) = 0.48.
        r->color.a = p.alpha * (1.0f - (1.0f - fadedAlpha) * p.fade);
    }
}

int ClearView::Faded() const {
    int n = 0;
    for (const Part& p : parts_)
        if (p.fade > 0) ++n;
    return n;
}

}  // namespace game
