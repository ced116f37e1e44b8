#include "game/core/IdleEngine.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/DebugKeys.h"
#include "game/facilities/Facility.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/StoredSettings.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(IdleEngine, IdleEngine::kExecutionOrder);

namespace {

// Counts are not clamped to zero, but they must not wrap around either: a sum beyond the
// 32-bit range stops at its end instead of turning into a debt.
int SaturatingAdd(int a, int64_t b) {
    // Adding in 64 bits keeps the sum itself from overflowing: 2147483647 + 1 gives 2147483648,
    // which is then cut back to 2147483647. Callers that subtract widen before negating for the
    // same reason, since the smallest int has no positive counterpart in 32 bits.
    const int64_t sum = int64_t{a} + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wallet.

bool IdleEngine::CheckValid(const ResourceMap& expense) const {
    // An empty expense passes. A kind without a wallet entry fails even for an amount of 0, which
    // is one reason Awake gives the kinds an entry.
    for (const auto& [type, amount] : expense) {
        const int* have = resources.Find(type);
        if (!have || *have < amount) return false;
    }
    return true;
}

bool IdleEngine::Consume(const ResourceMap& expense) {
    // The price is paid whole or not at all: 5 coins and 2 gems against a wallet of 9 coins and 1
    // gem leaves both counts as they are.
    if (!CheckValid(expense)) return false;
    for (const auto& [type, amount] : expense)
        resources[type] = SaturatingAdd(resources[type], -int64_t{amount});
    UpdateDashBoard();
    return true;
}

bool IdleEngine::Exchange(ResourceAmount rIn, std::optional<ResourceAmount> rOut, bool dryrun) {
    // CheckValid of the one-entry expense {rIn}, without building it: affordability tests run
    // every tick and must not allocate.
    const int* have = resources.Find(rIn.first);
    if (!have || *have < rIn.second) return false;
    if (dryrun) return true;
    resources[rIn.first] = SaturatingAdd(resources[rIn.first], -int64_t{rIn.second});
    // The payment is already taken here, so an exchange within one kind nets out: from 10, paying
    // 4 and receiving 6 leaves 12.
    if (rOut) Credit(rOut->first, rOut->second, "Exchange");
    UpdateDashBoard();
    return true;
}

void IdleEngine::Collect(const Resource& r) {
    Credit(r.type, r.n, "Collect");
    if (!pickups.empty()) {
        const int key = r.GetObject().GetInstanceID();
        for (LoosePickup& p : pickups)
            if (p.id == key) p.taken = true;
    }
    UpdateDashBoard();
}

void IdleEngine::Credit(Resource::Type type, int delta, std::string_view operation) {
    int* have = resources.Find(type);
    if (!have) {
        // Every kind has an entry after the creation step; keep what was earned all the same.
        engine::Log::Error("IdleEngine." + std::string(operation) + ": the wallet had no " +
                           Utils::ToText(type) + " entry; added one");
        have = &resources[type];
    }
    *have = SaturatingAdd(*have, delta);
}

// ---------------------------------------------------------------------------------------------
// Life cycle.

OrderedMap<Resource::Type, engine::AssetRef<engine::Sprite>> IdleEngine::ListToDict(
    const std::vector<ResourceImages>& list) {
    OrderedMap<Resource::Type, engine::AssetRef<engine::Sprite>> map;
    // The map follows the list's order, which becomes the dashboard's order. A repeated kind is
    // logged and its later sprite is dropped.
    for (const auto& e : list)
        if (!map.TryAdd(e.type, e.sprite))
            Utils::LogDuplicateKey("IdleEngine.resourcesImagesTmp", Utils::ToText(e.type));
    return map;
}

void IdleEngine::Awake() {
    resourceImages = ListToDict(resourcesImagesTmp);
    resources = Utils::ListToDict(resourcesTmp, "IdleEngine.resourcesTmp");
    for (Resource::Type type : Resource::kTypes)
        if (!resources.Contains(type)) resources.TryAdd(type, 0);
    facilities = Utils::ListToDict(facilitiesTmp, "IdleEngine.facilitiesTmp");
    engine::Scene& scene = GetScene();
    player = scene.FindObjectOfType<PlayerCTRL>();
    upgrades = scene.FindObjectOfType<Upgrades>(true);
    saved.clear();
    std::vector<int saveData::*> claimed;  // a field of the record holds one facility's progress
    for (Facility* f : scene.FindObjectsOfType<Facility>()) {
        const SaveSlot slot = f->Profile().save;
        if (!slot.Saved()) continue;
        if (slot.field) {
            if (std::find(claimed.begin(), claimed.end(), slot.field) != claimed.end()) continue;
            claimed.push_back(slot.field);
        }
        saved.emplace_back(f);
    }
    // What the scene file lays on the ground: every resource there now (nothing has been
    // thrown or mined yet), hidden ones too, but none that is part of a facility's model.
    pickups.clear();
    for (Resource* r : scene.FindObjectsOfType<Resource>(true))
        if (!r->GetComponentInParent<Facility>())
            pickups.push_back({r, r->GetObject().GetInstanceID(), false});
}

void IdleEngine::TapPlace(FacilityKinds::Type type) {
    const engine::TemplateRef* t = facilities.Find(type);
    // Covers both a kind that is absent from the map and one that is listed with an unset
    // template.
    if (!t || !*t) {
        engine::Log::Error("IdleEngine.TapPlace: no facility template for " +
                           engine::EnumName(type));
        return;
    }
    engine::SceneObject* placed = engine::Instantiate(GetScene(), *t);
    if (!placed) return;  // Instantiate logged why
    placed->name = engine::EnumName(type);
    placed->GetTransform().SetPosition(Utils::GetRamdonBand(engine::Vec3(0), 5, 20));
}

void IdleEngine::Start() {
    engine::Application::SetTargetFrameRate(30);
    InitDashBoard();
    Load();
    UpdateDashBoard();
    if (engine::Text* label = levelTxt.Get())
        label->text =
            LevelLabel(StoredSettings::Read(SettingsKeys::kLevel, SettingsKeys::kLevelDefault));
    else
        engine::Log::Error("IdleEngine: levelTxt is not set; the level label stays empty");
}

void IdleEngine::Update() {
    // The debug keys are a developer's (--debug); nothing of them acts under a menu either.
    if (!engine::Application::DebugTools() || engine::Time::Paused()) return;
    if (engine::Input::GetKeyDown(DebugKeys::kReload))
        engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    if (engine::Input::GetKeyDown(DebugKeys::kSaveAndReload)) {
        Save();
        engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    }
    if (engine::Input::GetKeyDown(DebugKeys::kFreezeTime))
        engine::Time::SetTimeScale(1 - engine::Time::TimeScale());
    if (engine::Input::GetKeyDown(DebugKeys::kAddCart)) {
        if (PlayerCTRL* p = player.Get())
            p->AddCart();
        else
            engine::Log::Warning("IdleEngine: debug key c needs a player; no cart added");
    }
}

// Player and portal may be destroyed while this sequence sleeps, so both are looked up again
// through their handles after a wait. The raw pointers taken at the top are valid only up to the
// first yield; a step added later must follow the same rule.
engine::Routine IdleEngine::PlayerMoveCoroutine() {
    PlayerCTRL* p = player.Get();
    engine::SceneObject* portal = outPortal.Get();
    if (!p) co_return;  // a level without a player has nobody to arrive
    engine::Handle<PlayerCTRL> who = p;
    p->GetObject().SetActive(false);
    engine::TweenHandle grow;
    if (portal) {
        engine::Transform& pt = portal->GetTransform();
        const engine::Vec3 at = p->GetTransform().Position();
        // The portal moves under the player but keeps its own height: a player at (3, 0, 8) and a
        // portal at height 0.2 give (3, 0.2, 8).
        pt.SetPosition(engine::Vec3(at.x, pt.Position().y, at.z));
        // Shrunk before it is activated, so the portal does not appear at its old size before
        // growing to 1.5.
        pt.SetLocalScale(engine::Vec3(0.1f));
        portal->SetActive(true);
        grow = engine::Tween::Scale(pt, engine::Vec3(1.5f), 1);
    }
    while (grow.IsPlaying()) co_yield engine::Wait::Seconds(0.1f);

    if (!who) co_return;
    who->GetObject().SetActive(true);
    // One step per frame, so how long the walk takes depends on the frame rate. The handle is
    // checked at each step because every pass yields.
    for (int i = 0; i < 10; ++i) {
        if (PlayerCTRL* q = who.Get()) q->CombinedMove(1, 1);
        co_yield engine::Wait::NextFrame();
    }

    portal = outPortal.Get();
    if (!portal) co_return;
    engine::TweenHandle shrink =
        engine::Tween::Scale(portal->GetTransform(), engine::Vec3(0.1f), 1);
    while (shrink.IsPlaying()) co_yield engine::Wait::Seconds(0.1f);
    if ((portal = outPortal.Get())) portal->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Dashboard.

void IdleEngine::InitDashBoard() {
    // A level without icons has no dashboard; this is a valid setup and logs nothing.
    if (resourceImages.Empty()) return;
    if (!resourceUIPrefab) {
        engine::Log::Error("IdleEngine: resourceUIPrefab is not set; the dashboard stays empty");
        return;
    }
    engine::SceneObject* holder = resourceHolder.Get();
    if (!holder)
        engine::Log::Error("IdleEngine: resourceHolder is not set; entries go to the scene root");

    for (const auto& [type, sprite] : resourceImages) {
        engine::SceneObject* entry = engine::Instantiate(GetScene(), resourceUIPrefab);
        if (!entry) return;  // Instantiate has logged why; every entry would fail the same way
        // Keep the world placement; the container's layout arranges the entries. The entry's
        // own scale is kept too: carrying its world scale over would undo the canvas scaling
        // and draw every entry too big (they overlapped at any window size but the reference).
        if (holder) {
            const engine::Vec3 scale = entry->GetTransform().LocalScale();
            entry->GetTransform().SetParent(&holder->GetTransform(), true);
            entry->GetTransform().SetLocalScale(scale);
        }

        engine::Image* icon = nullptr;
        // An entry may hold several images, such as a background, so the tag decides which one
        // gets the sprite; the first match wins.
        for (engine::Image* image : entry->GetComponentsInChildren<engine::Image>(false))
            if (image->GetObject().tag == kDashBoardImageTag) {
                icon = image;
                break;
            }
        if (icon)
            icon->sprite = sprite;
        else
            engine::Log::Error("IdleEngine: dashboard entry template \"" + resourceUIPrefab.name +
                               "\" has no image tagged " + std::string(kDashBoardImageTag));
        // Registered even when no icon was found, so the entry still shows its count.
        resourceUIs.TryAdd(type, entry);
    }
}

// Looked up on each call instead of being cached, so an entry destroyed in the meantime yields
// nullptr rather than a stale pointer.
engine::Text* IdleEngine::DashBoardLabel(Resource::Type type) const {
    const auto* entry = resourceUIs.Find(type);
    engine::SceneObject* e = entry ? entry->Get() : nullptr;
    return e ? e->GetComponentInChildren<engine::Text>(false) : nullptr;
}

void IdleEngine::UpdateDashBoard() {
    // Updates the kinds already in the list and adds none, so a kind the editor left out stays out
    // of the mirror though the wallet holds it.
    for (auto& element : resourcesTmp)
        if (const int* n = resources.Find(element.type)) element.n = *n;
    for (const auto& [type, entry] : resourceUIs) {
        const int count = resources[type];
        if (engine::Text* label = DashBoardLabel(type)) label->text = std::to_string(count);
    }
}

}  // namespace game
