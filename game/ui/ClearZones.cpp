/*
 * Works out the screen rectangles that must stay uncovered and shares them with every reader in
 * the same frame. Read is the way in: its first call in a frame lets Refind renew the handles and
 * the list of rings, then ReadValues fills in the rectangles. World boxes are projected again only
 * when the camera's view number or the box itself has changed, so each kept rectangle has both
 * stored beside it.
 */
#include "game/ui/ClearZones.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/facilities/Facility.h"
#include "game/levels/LevelView.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/Guide.h"

namespace game {

using engine::Bounds;
using engine::Rect;
using engine::Vec3;

// The first call gives 1, which leaves 0 free for callers to mean that nothing has been worked out
// yet. Views are compared exactly, so the smallest camera movement gives a new number.
uint64_t CameraViews::Of(const engine::Camera& cam) {
    const engine::Transform& eye = cam.GetTransform();
    const View view{eye.Position(), eye.Rotation(), cam.fieldOfView, cam.PixelWidth(),
                    cam.PixelHeight()};
    if (version_ == 0 || !(view == view_)) {
        view_ = view;
        ++version_;
    }
    return version_;
}

// The three bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z. The rectangle starts
// inside out, so the first corner sets all four sides.
std::optional<Rect> ClearZones::OnScreen(const engine::Camera& cam, const Bounds& b) {
    const Vec3 lo = b.Min(), hi = b.Max();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vec3 s = cam.WorldToScreenPoint(corner);
        // A corner at or behind the camera has no usable screen place, so a single one makes the
        // whole answer none.
        if (s.z <= 0) return std::nullopt;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict: a rectangle from x = 0 to 10 and one starting at x = 10 only touch
// and do not overlap.
bool ClearZones::Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

Bounds ClearZones::BodyOf(const PlayerCTRL& player) {
    const engine::Transform& t = player.GetTransform();
    Vec3 centre(0, 0.9f, 0);
    float radius = 0.4f, height = 1.8f;
    if (const auto* c = player.GetComponent<engine::CharacterController>()) {
        centre = c->center;
        radius = c->radius;
        // A capsule cannot be shorter than its two round ends, so a radius of 0.5 gives at least
        // 1.0 of height.
        height = std::max(c->height.Get(), 2 * c->radius.Get());
    }
    // The absolute value keeps the sizes positive under a mirrored scale.
    const Vec3 scale = glm::abs(t.LossyScale());
    const float across = 2 * radius * std::max(scale.x, scale.z);
    return Bounds(t.Position() + centre * scale, Vec3(across, height * scale.y, across));
}

// The first call fixes the values for the rest of the frame, so a call made before the guide has
// moved its marker would leave every later reader with the old place.
const ClearZones& ClearZones::Read(engine::Scene& scene) {
    ClearZones& z = scene.System<ClearZones>();
    const uint64_t frame = engine::Time::FrameCount();
    if (z.readFrame_ != frame) {
        z.readFrame_ = frame;
        z.Refind();
        z.ReadValues();
    }
    return z;
}

// Handles are looked up again only while they are empty. The rings are rebuilt only when the level
// view's placesFound number has moved.
void ClearZones::Refind() {
    if (!guide_.Get()) guide_ = scene_.FindObjectOfType<Guide>(true);
    if (!player_.Get()) player_ = scene_.FindObjectOfType<PlayerCTRL>(true);
    if (!camera_.Get()) camera_ = engine::Camera::Main(scene_);
    const LevelView& view = LevelView::Read(scene_);
    if (view.placesFound == placesFound_) return;
    placesFound_ = view.placesFound;
    std::vector<Ring> was = std::move(rings);
    rings.clear();
    for (const LevelView::Place& p : view.places) {
        Ring r;
        r.facility = p.facility;
        if (const Facility* f = p.facility.Get())
            if (const engine::SceneObject* circle = f->interactCircle.Get()) {
                // The pad's disc and ring, not the icons lying on it: what spans the pad.
                const std::vector<engine::MeshRenderer*> all =
                    circle->GetComponentsInChildren<engine::MeshRenderer>(true);
                float widest = 0;
                for (const engine::MeshRenderer* m : all)
                    widest = std::max(widest,
                                      std::max(m->WorldBounds().size.x, m->WorldBounds().size.z));
                // If the widest renderer spans 4 units, the limit is 3.6: a disc of 3.8 is kept
                // and an icon of 1.5 is left out.
                for (engine::MeshRenderer* m : all)
                    if (std::max(m->WorldBounds().size.x, m->WorldBounds().size.z) >= 0.9f * widest)
                        r.renderers.push_back(m);
            }
        // A facility without a circle still gets its entry, which keeps the list in the order of
        // the view's places; its rectangle stays none.
        rings.push_back(std::move(r));
    }
}

// The three single zones are cleared first, so whatever is hidden or gone this frame reads as none
// and not as last frame's place.
void ClearZones::ReadValues() {
    target.reset();
    button.reset();
    player.reset();
    const engine::Camera* cam = camera_.Get();
    if (!cam) {
        for (Ring& r : rings) r.rect.reset();
        return;
    }
    const uint64_t view = views_.Of(*cam);

    if (const Guide* g = guide_.Get()) {
        if (const engine::SceneObject* ring = g->ShownRing())
            if (const auto* r = ring->GetComponent<engine::MeshRenderer>())
                if (const std::shared_ptr<const engine::Mesh> mesh = r->SharedMesh()) {
                    // The ring at its widest: what keeps clear of it does not follow its pulse.
                    const engine::Transform& t = ring->GetTransform();
                    const Bounds local = mesh->GetBounds();
                    // Only the flat axes grow: a mesh 2 units wide counts as 2.24. The transform's
                    // current scale is left out, so the box stays the same while the ring pulses.
                    const Vec3 scale(kTargetPulse, 1, kTargetPulse);
                    const Bounds widest(t.Position() + local.center * scale, local.size * scale);
                    if (targetView_ != view || !(widest == targetFrom_)) {
                        targetView_ = view;
                        targetFrom_ = widest;
                        widest_ = OnScreen(*cam, widest);
                    }
                    // Copied on every read, since target was cleared above; widest_ may itself be
                    // none when part of the ring lies behind the camera.
                    target = widest_;
                }
        if (const engine::RectTransform* hint = g->ShownButtonHint()) button = hint->ScreenRect();
    }
    if (const PlayerCTRL* p = player_.Get(); p && p->GetObject().ActiveInHierarchy()) {
        const Bounds body = BodyOf(*p);
        if (bodyView_ != view || !(body == bodyFrom_)) {
            bodyView_ = view;
            bodyFrom_ = body;
            body_ = OnScreen(*cam, body);
        }
        player = body_;
    }

    for (Ring& r : rings) {
        const Facility* f = r.facility.Get();
        const engine::SceneObject* circle = f ? f->interactCircle.Get() : nullptr;
        if (!circle || !circle->ActiveInHierarchy() || !f->GetObject().ActiveInHierarchy()) {
            r.rect.reset();
            // No view has the number 0, so this forces a new projection once the ring shows again.
            // Otherwise an unmoved ring under a still camera would match its old box below and
            // keep the empty rectangle.
            r.view = 0;
            continue;
        }
        // The first box is taken whole, because growing a default Bounds would draw that box's own
        // place into the result.
        bool any = false;
        Bounds box;
        for (const auto& h : r.renderers) {
            const engine::MeshRenderer* m = h.Get();
            if (!m || !m->IsEnabled() || !m->GetObject().ActiveInHierarchy()) continue;
            const Bounds b = m->WorldBounds();
            if (!any)
                box = b;
            else
                box.Encapsulate(b);
            any = true;
        }
        if (!any) {
            r.rect.reset();
            r.view = 0;
            continue;
        }
        if (r.view == view && box == r.from) continue;  // as worked out before
        r.view = view;
        r.from = box;
        r.rect = OnScreen(*cam, box);
    }
}

// None comes back both for a facility that is not in the list and for one whose ring has no
// rectangle now.
std::optional<Rect> ClearZones::RingOf(const Facility* f) const {
    for (const Ring& r : rings)
        if (r.facility.Get() == f) return r.rect;
    return std::nullopt;
}

// Zones that are none are skipped, and out is not cleared, so callers can gather further
// rectangles in the same list.
void ClearZones::AppendAll(std::vector<Rect>& out) const {
    for (const std::optional<Rect>* r : {&target, &button, &player})
        if (*r) out.push_back(**r);
    for (const Ring& r : rings)
        if (r.rect) out.push_back(*r.rect);
}

}  // namespace game
