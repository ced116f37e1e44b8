#include "game/ui/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Context.h"
#include "engine/terrain/Terrain.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(CameraRig, CameraRig::kExecutionOrder);

namespace {

// The run's tally is reported once at its end; a new run starts from none.
constinit engine::ContextSlot<CameraRig::Tally> tally{"game/ui CameraRig tally",
                                                      engine::Context::Order::Above};
FM_CONTEXT_SLOT(tally);

}  // namespace

const CameraRig::Tally& CameraRig::ProcessTally() {
    return *tally;
}

void CameraRig::ResetForTests() {
    tally.ResetCurrent();
}

namespace {

using engine::Vec2;
using engine::Vec3;

// The player's centre, about a metre above its feet.
constexpr float kBodyHeight = 0.9f;
// Framing: how much the extra scale grows per try, and how fast it eases (per second) toward
// what the frame asks for, out and back in.
constexpr float kFramingStep = 1.08f;
constexpr float kFramingOut = 4.0f;
constexpr float kFramingIn = 0.8f;
// A cart farther than this from the player is not framed (it is being re-linked or placed).
constexpr float kHeadCartReach = 12.0f;
// The player is snapped to when its centre comes this close to the screen's edge.
constexpr float kSnapMargin = 0.03f;
// A phone held upright.
constexpr float kPortrait = 9.0f / 16.0f;
// A player moving faster than this was put somewhere, not walked: the lead starts afresh.
constexpr float kPutSpeed = 40.0f;
// The lead eases back to none this much slower once the player stands still, so stopping on a
// pad does not swing the view back at once.
constexpr float kLeadSettle = 0.35f;
// Ground higher than this is land (the beach's upper part included); lower is sea.
constexpr float kLandHeight = -0.3f;
// How finely the way back to the land is searched (world units), and how fast the framing
// follows it.
constexpr float kLandStep = 0.5f;
constexpr float kLandEase = 1.5f;
constexpr float kLandSpeed = 3.0f;

float Rad(float deg) {
    return deg * engine::kDeg2Rad;
}

// How far toward a 9:16 portrait the window is: 0 at square (and wider), 1 at 9:16.
float Upright(float aspect) {
    return std::clamp((1.0f - aspect) / (1.0f - kPortrait), 0.0f, 1.0f);
}

}  // namespace

void CameraRig::Awake() {
    camera_ = GetObject().GetComponentInChildren<engine::Camera>(true);
    if (const engine::Camera* c = camera_.Get()) baseFieldOfView_ = c->fieldOfView;
    player_ = GetScene().FindObjectOfType<PlayerCTRL>(true);
    rigY_ = GetTransform().Position().y;
}

void CameraRig::Start() {
    const engine::Camera* cam = camera_.Get();
    const engine::Transform* followed = target.Get();
    if (!followed && player_.Get()) followed = &player_.Get()->GetTransform();
    if (!cam || !followed) return;
    const Fit fit = FitFor(cam->Aspect());
    Place(Focus(*followed), fit.scale, fit.pitch);
    placed_ = true;
}

CameraRig::Fit CameraRig::FitFor(float aspect) const {
    Fit fit{baseFieldOfView_, 1, 0};
    if (!(aspect > 0) || aspect >= referenceAspect) return fit;
    const float upright = Upright(aspect);
    const float keep = 1.0f + (std::clamp(portraitWidth, 0.1f, 1.0f) - 1.0f) * upright;
    fit.pitch = portraitPitch * upright;
    // Keep the horizontal half-extent tan(h/2) = tan(v/2) * aspect of the reference shape.
    const float need = std::tan(Rad(baseFieldOfView_) * 0.5f) * referenceAspect / aspect * keep;
    const float widest = std::max(maxFieldOfView, baseFieldOfView_);
    fit.fieldOfView = std::min(widest, 2.0f * std::atan(need) / engine::kDeg2Rad);
    fit.scale = std::clamp(need / std::tan(Rad(fit.fieldOfView) * 0.5f), 1.0f,
                           std::max(1.0f, maxDistanceScale));
    return fit;
}

engine::Transform* CameraRig::ShownPlayer() const {
    if (engine::Transform* t = target.Get())
        return t->GetObject().ActiveInHierarchy() ? t : nullptr;
    PlayerCTRL* p = player_.Get();
    return p && p->GetObject().ActiveInHierarchy() ? &p->GetTransform() : nullptr;
}

engine::Transform* CameraRig::HeadCart() const {
    const PlayerCTRL* p = player_.Get();
    const engine::SceneObject* carts = p && !target.Get() ? p->carts.Get() : nullptr;
    if (!carts) return nullptr;
    for (engine::Transform* child : carts->GetTransform().Children())
        if (child->GetObject().ActiveSelf() && child->GetObject().GetComponent<Cart>())
            return child;
    return nullptr;
}

Vec3 CameraRig::Focus(const engine::Transform& player) const {
    const Vec3 at = player.Position();
    if (const engine::Transform* head = HeadCart()) {
        const Vec3 d = head->Position() - at;
        if (glm::length(Vec2(d.x, d.z)) < kHeadCartReach)
            return at + d * std::clamp(trainWeight, 0.0f, 1.0f);
    }
    return at;
}

bool CameraRig::InSafeArea(const engine::Camera& cam, const Vec3& point) const {
    const Vec3 s = cam.WorldToScreenPoint(point);
    const float w = float(cam.PixelWidth()), h = float(cam.PixelHeight());
    return s.z > 0 && s.x >= safeMargin.x * w && s.x <= (1 - safeMargin.x) * w &&
           s.y >= safeMargin.y * h && s.y <= (1 - safeMargin.y) * h;
}

void CameraRig::Place(const Vec3& focus, float scale, float pitch) {
    engine::Transform& t = GetTransform();
    t.SetPosition(Vec3(focus.x, rigY_, focus.z));
    t.SetLocalScale(Vec3(scale));
    t.SetEulerAngles(Vec3(pitch, 0, 0));
}

Vec3 CameraRig::FlatForward(const engine::Camera& cam) const {
    Vec3 f = cam.GetTransform().Forward();
    f.y = 0;
    const float len = glm::length(f);
    return len > 1e-4f ? f / len : Vec3(0, 0, 1);
}

void CameraRig::FollowLead(const engine::Camera& cam, const Vec3& at, float dt) {
    Vec3 walked(0);
    if (hasLast_ && dt > 0) walked = (at - lastAt_) / dt;
    walked.y = 0;
    lastAt_ = at;
    hasLast_ = true;
    const float speed = glm::length(walked);
    if (speed > kPutSpeed) {
        lead_ = Vec3(0);
        return;
    }
    Vec3 want(0);
    if (speed > 1e-3f) {
        const Vec3 way = walked / speed;
        // Toward the camera the screen shows least ahead: lead farther that way.
        const float toward = std::max(0.0f, -glm::dot(way, FlatForward(cam)));
        const float reach = lookAhead + (lookAheadTowardCamera - lookAhead) * toward;
        // The smoothed follow trails a walk by its speed times smoothTime: lead that much more,
        // so the view stands `reach` ahead of the player.
        want = way * (reach * std::min(1.0f, speed / PlayerCTRL::kSpeed) +
                      std::min(speed, PlayerCTRL::kSpeed) * std::max(0.0f, smoothTime));
    }
    const float ease = leadEase * (speed > 0.5f ? 1.0f : kLeadSettle);
    lead_ += (want - lead_) * std::min(1.0f, ease * dt);
}

bool CameraRig::IsLand(float x, float z) const {
    for (const engine::Terrain* t : GetScene().AllOfType<engine::Terrain>()) {
        const Vec3 o = t->GetTransform().Position();
        if (x >= o.x && x <= o.x + t->size.x && z >= o.z && z <= o.z + t->size.z &&
            t->SampleHeight(Vec3(x, 0, z)) > kLandHeight)
            return true;
    }
    return false;
}

float CameraRig::LandWanted(engine::Camera& cam, const Vec3& focus, const Fit& fit,
                            const Vec3& body) {
    const float upright = Upright(cam.Aspect());
    if (upright <= 0 || portraitShift <= 0) return 0;
    // The share of the screen's top that may show only sea.
    const float allowed = 1.0f + (std::clamp(portraitSea, 0.0f, 1.0f) - 1.0f) * upright;
    if (allowed >= 1) return 0;
    // Where each row of the screen's middle column meets the ground, top row first (none for a
    // row that shows the sky). Stepping the framing back by d moves each of those points back
    // by d, so one set of rays serves every step tried.
    Place(focus, fit.scale * framing_, fit.pitch);
    const float w = float(cam.PixelWidth()), h = float(cam.PixelHeight());
    for (int r = 0; r < kLandRows; ++r) {
        const engine::Camera::Ray ray =
            cam.ScreenPointToRay(Vec2(w * 0.5f, h * (1.0f - (float(r) + 0.5f) / kLandRows)));
        rowGround_[size_t(r)].hit = ray.direction.y < -1e-3f;
        if (rowGround_[size_t(r)].hit)
            rowGround_[size_t(r)].at =
                ray.origin + ray.direction * ((focus.y - ray.origin.y) / ray.direction.y);
    }
    const Vec3 back = -FlatForward(cam);
    // The shares of the screen's top and bottom that show no land with the framing d back.
    auto empty = [&](float d, bool fromTop) {
        for (int k = 0; k < kLandRows; ++k) {
            const RowGround& g = rowGround_[size_t(fromTop ? k : kLandRows - 1 - k)];
            if (g.hit && IsLand(g.at.x + back.x * d, g.at.z + back.z * d))
                return float(k) / kLandRows;
        }
        return 1.0f;
    };
    // The least step back after which the top shows no more sea than allowed, nor more than the
    // bottom does (a small island in a tall screen has sea all round: it is kept in the middle
    // rather than pushed to the top); short of that, the step that shows the least at the top.
    float want = 0, best = 2;
    for (float d = 0; d <= portraitShift + 1e-3f; d += kLandStep) {
        const float top = empty(d, true);
        const float over = top - std::max(allowed, empty(d, false));
        if (over <= 0) {
            want = d;
            break;
        }
        if (over < best - 1e-3f) best = over, want = d;
    }
    // Never so far back that the player leaves the safe part of the screen.
    for (int i = 0; i < 5 && want > 0; ++i) {
        Place(focus + back * want, fit.scale * framing_, fit.pitch);
        if (InSafeArea(cam, body)) break;
        want = i < 4 ? want * 0.5f : 0;
    }
    return want;
}

void CameraRig::LateUpdate() {
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    const Fit fit = FitFor(cam->Aspect());
    cam->fieldOfView = fit.fieldOfView;
    engine::Transform* player = ShownPlayer();
    if (!player) {  // arriving or leaving: the camera is not ours to move
        hasLast_ = false;
        return;
    }

    const float dt = engine::Time::DeltaTime();
    Vec3 at = GetTransform().Position();  // before LandWanted tries placements
    FollowLead(*cam, player->Position(), dt);
    const Vec3 body = player->Position() + Vec3(0, kBodyHeight, 0);
    Vec3 focus = Focus(*player) + lead_;
    const float land = LandWanted(*cam, focus, fit, body);
    // Eased, and never faster than a walk: the view drifts to the land, it does not jump.
    const float step = (land - landShift_) * std::min(1.0f, kLandEase * dt);
    landShift_ += std::clamp(step, -kLandSpeed * dt, kLandSpeed * dt);
    focus -= FlatForward(*cam) * landShift_;
    if (!placed_) {
        at = focus;
        placed_ = true;
    } else if (smoothTime > 0) {
        at += (focus - at) * (1.0f - std::exp(-dt / smoothTime));
    } else {
        at = focus;
    }
    Vec2 lag(focus.x - at.x, focus.z - at.z);
    const float behind = glm::length(lag);
    if (behind > maxLag && behind > 0) {
        lag *= (behind - maxLag) / behind;
        at.x += lag.x;
        at.z += lag.y;
    }

    // Framing: the least extra scale (in steps) that shows the player and the first cart.
    const float most = std::max(1.0f, maxDistanceScale) / fit.scale;
    const engine::Transform* head = HeadCart();
    float want = 1;
    for (;;) {
        Place(at, fit.scale * want, fit.pitch);
        const bool shows = InSafeArea(*cam, body) && (!head || InSafeArea(*cam, head->Position()));
        if (shows || want >= most) break;
        want = std::min(most, want * kFramingStep);
    }
    const float rate = want > framing_ ? kFramingOut : kFramingIn;
    framing_ += (want - framing_) * std::min(1.0f, rate * dt);
    framing_ = std::clamp(framing_, 1.0f, most);
    Place(at, fit.scale * framing_, fit.pitch);

    // Never let the player go: at the very edge the rig jumps to it.
    const Vec3 s = cam->WorldToScreenPoint(body);
    const float w = float(cam->PixelWidth()), h = float(cam->PixelHeight());
    if (s.z <= 0 || s.x < kSnapMargin * w || s.x > (1 - kSnapMargin) * w || s.y < kSnapMargin * h ||
        s.y > (1 - kSnapMargin) * h) {
        lead_ = Vec3(0);
        landShift_ = 0;
        Place(Focus(*player), fit.scale * framing_, fit.pitch);
    }
    CountFrame(*cam, *player);
}

void CameraRig::CountFrame(const engine::Camera& cam, const engine::Transform& player) {
    const Vec3 s = cam.WorldToScreenPoint(player.Position() + Vec3(0, kBodyHeight, 0));
    ++framesChecked_;
    Tally& t = *tally;
    ++t.checked;
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(cam.PixelWidth()) ||
        s.y > float(cam.PixelHeight())) {
        ++framesOutside_;
        ++t.outside;
        if (t.firstOutside < 0) t.firstOutside = engine::Time::UnscaledNow();
    }
}

}  // namespace game
