/*
 * Trades gems for coins on each operation tick and plays the trade out on the screen. Awake copies
 * the editor's rate into a base pair and a current pair; Operate recomputes the current pair from
 * the base and the manager's upgrade, then starts a coroutine that makes the exchange, flies a
 * coin image to the dashboard and only afterwards takes the gems off the carts. The exchange
 * itself comes before the flight, so a missing canvas, camera or image does not stop the trade.
 * Landed images are pooled for later exchanges.
 */
#include "game/facilities/Facility_CargoShip.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/IdleEngine.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_CargoShip);

FacilityProfile Facility_CargoShip::Profile() const {
    FacilityProfile p = Facility::Profile();
    p.role = FacilityProfile::Role::Exchange;
    p.takes = Resource::Type::Gem;
    p.gives = Resource::Type::Coin;
    p.caption = "Trade";
    p.label = FacilityProfile::Label::Rate;
    p.rateIn = resourceIn.second;
    p.rateOut = resourceOut.second;
    p.sign.text = gemIn;
    p.sign.text2 = coinOut;
    p.sign.anchor = rate;  // the sign that turns to the camera
    return p;
}

void Facility_CargoShip::Awake() {
    Facility::Awake();
    // The base pair is kept apart because UpdateResourceIn works from it each time; lowering the
    // current pair in place would apply the same upgrade again at every tick.
    resourceIn = resourceIn0 = {convert.typeIn, convert.nIn};
    resourceOut = resourceOut0 = {convert.typeOut, convert.nOut};
    if (IdleEngine* manager = Id()) {
        idCanvas = CanvasOf(*manager);
        if (!idCanvas)
            engine::Log::Warning("Facility_CargoShip on \"" + GetObject().Path() +
                                 "\": no canvas among the children of \"" +
                                 manager->GetObject().Path() +
                                 "\"; the coin does not fly and the traded gems leave at once");
    }
    cam = engine::Camera::Main(GetScene());
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

engine::Canvas* Facility_CargoShip::CanvasOf(const IdleEngine& manager) {
    for (engine::Transform* child : manager.GetTransform().Children())
        if (auto* canvas = child->GetObject().GetComponentInChildren<engine::Canvas>(true))
            return canvas;
    return nullptr;
}

void Facility_CargoShip::ValidateSceneLinks(std::vector<std::string>& errors) const {
    Facility::ValidateSceneLinks(errors);
    const char* why = "; the coin of an exchange does not fly and the traded gems leave at once";
    if (const IdleEngine* manager = GetScene().FindObjectOfType<IdleEngine>())
        if (!CanvasOf(*manager))
            errors.push_back("no canvas among the children of the game manager \"" +
                             manager->GetObject().Path() + "\"" + why);
    if (!imagePrefab) errors.push_back(std::string("imagePrefab is not set") + why);
    if (!engine::Camera::Main(GetScene()))
        errors.push_back(std::string("the scene has no main camera") + why);
}

void Facility_CargoShip::Validate(std::vector<std::string>& errors) const {
    // UpdateResourceIn can lower the input by nIn - 1 at most. With nIn at 0 that limit is -1, and
    // even without an upgrade the ship would take 1 and give nOut + 1.
    if (convert.nIn < 1)
        errors.push_back("convert.nIn must be at least 1, got " + std::to_string(convert.nIn));
    if (convert.nOut < 0)
        errors.push_back("convert.nOut must not be negative, got " + std::to_string(convert.nOut));
}

void Facility_CargoShip::Update() {
    if (engine::Text* t = gemIn.Get()) t->text = std::to_string(resourceIn.second);
    if (engine::Text* t = coinOut.Get()) t->text = std::to_string(resourceOut.second);
    if (engine::Transform* sign = rate.Get())
        if (engine::Camera* c = cam.Get()) sign->SetRotation(c->GetTransform().Rotation());
    Facility::Update();
}

void Facility_CargoShip::UpdateResourceIn() {
    const int r = Id() ? Id()->exchangeReduction : 0;
    const int a0 = resourceIn0.second;
    const int b0 = resourceOut0.second;
    // Upgrade steps go to the input until it is down to 1, and the rest, r - m, raise the output.
    // From 3 gems for 1 coin, r = 1 gives m = 1 and a rate of 2 for 1; r = 4 gives m = 2 and 1 for
    // 3.
    const int m = std::min(a0 - 1, r);
    resourceIn = {resourceIn0.first, a0 - m};
    resourceOut = {resourceOut0.first, b0 + r - m};
}

void Facility_CargoShip::LevelUp() {
    for (auto* effect : {healBig.Get(), healOnce.Get()})
        if (effect) {
            effect->Stop();
            effect->Play();
        }
}

void Facility_CargoShip::Operate() {
    UpdateResourceIn();
    StartCoroutine(CollectCoroutine());
}

void Facility_CargoShip::PlayCoinSound() {
    AudioHolder* holder = ah.Get();
    engine::AudioSource* source = holder ? holder->player.Get() : nullptr;
    const int k = engine::Random::Range(10, 16);
    const auto* clip = holder ? holder->Clip(static_cast<AudioHolder::SFX>(k)) : nullptr;
    if (source && clip) source->PlayOneShot(*clip);
}

engine::Routine Facility_CargoShip::CollectCoroutine() {
    co_yield engine::Wait::NextFrame();
    IdleEngine* manager = Id();
    // This first call must succeed before any sound, coin or spend. The coroutine does not wait
    // between the two calls, so both work on the same terms.
    if (!manager || !manager->Exchange(resourceIn, resourceOut, true)) co_return;
    // The terms of this exchange, kept: an upgrade in the meantime changes the next one only.
    const ResourceAmount paid = resourceIn;
    const bool exchanged = manager->Exchange(paid, resourceOut, false);
    Utils::HapticImpact(0);
    PlayCoinSound();

    engine::SceneObject* image = nullptr;
    engine::Canvas* canvas = idCanvas.Get();
    engine::Camera* camera = cam.Get();
    if (imagePrefab && canvas && camera) {
        image = TakeCoinImage(*canvas);
        if (image) {
            const engine::Vec3 screen = camera->WorldToScreenPoint(GetTransform().Position());
            image->GetTransform().SetPosition(engine::Vec3(screen.x, screen.y, 0));
        }
    }
    // Without a dashboard image the coin does not fly: it is hidden again at once and the gems are
    // spent without a delay.
    engine::Image* target = DashboardImage(*manager);
    if (image && target) {
        auto* from = image->GetComponent<engine::RectTransform>();
        auto* to = target->GetComponent<engine::RectTransform>();
        // The target's position is read once, so the coin heads for where the dashboard image
        // stood at take-off.
        engine::TweenHandle move =
            engine::Tween::Move(image->GetTransform(), target->GetTransform().Position(), 0.5f);
        engine::TweenHandle size;
        if (from && to) size = engine::Tween::Size(*from, to->sizeDelta, 0.5f);
        while (move.IsPlaying() || size.IsPlaying()) co_yield engine::Wait::Seconds(0.1f);
    }
    if (image) {
        // Gone as a destroyed copy would be, and kept for the next exchange.
        image->SetActive(false);
        coinImages.push_back(image);
    }
    // Uses the kept amount, since another tick may have recomputed resourceIn during the flight.
    if (exchanged) StartSpend(paid.second);
}

// The list holds landed images only, so an exchange that starts while another coin is in the air
// gets a different image. Entries are popped before they are checked, which weeds out unusable
// ones as they are met.
engine::SceneObject* Facility_CargoShip::TakeCoinImage(engine::Canvas& canvas) {
    while (!coinImages.empty()) {
        engine::SceneObject* kept = coinImages.back().Get();
        coinImages.pop_back();
        if (!kept || kept->IsDestroyPending() ||
            kept->GetTransform().Parent() != &canvas.GetTransform())
            continue;  // gone, or moved elsewhere by someone else
        kept->GetTransform().SetAsLastSibling();
        // The last flight may have left it at the dashboard image's size.
        if (auto* rt = kept->GetComponent<engine::RectTransform>()) rt->sizeDelta = coinImageSize;
        kept->SetActive(true);
        return kept;
    }
    engine::SceneObject* made =
        engine::Instantiate(GetScene(), imagePrefab, &canvas.GetTransform());
    // Read before the caller starts the size tween, so this is still the fresh copy's size, which
    // a reused image is set back to.
    if (made)
        if (auto* rt = made->GetComponent<engine::RectTransform>()) coinImageSize = rt->sizeDelta;
    return made;
}

engine::Image* Facility_CargoShip::DashboardImage(const IdleEngine& manager) {
    const auto* entry = manager.resourceUIs.Find(type);
    engine::SceneObject* e = entry ? entry->Get() : nullptr;
    if (!e) return nullptr;
    e->GetComponentsInChildren<engine::Image>(scratchImages, false);
    for (engine::Image* img : scratchImages)
        if (img->GetObject().tag == IdleEngine::kDashBoardImageTag) return img;
    return nullptr;
}

}  // namespace game
