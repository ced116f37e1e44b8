// IdleEngine's saving and loading: the stored settings first (coins, upgrade levels), then the
// save file (wallet, player, carts with their gems, igloo, tent camp, the bridges and the loose
// pickups taken, those two by instance id).
// A save commits both files together; one that cannot be written is one log line (once a run
// for the same reason) and the game goes on with the old files in place. A save file that
// cannot be read is one log line, kept aside as saveFile.dat.corrupt-<time>, and the level
// starts fresh; one that reads but asks for more than the level holds is cut to fit
// (SaveChecks), with a line for each cut, and a player restored where the level's start cannot
// be walked to is put back where it can. Each of these is also told to the player on screen,
// in one short line (SaveNotices, Notices); a save that cannot be written once until one goes
// through again.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "game/animation/PlayBezier.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/persistence/SaveChecks.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"
#include "game/persistence/SaveWriter.h"
#include "game/persistence/SavedIds.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/StoredSettings.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"
#include "game/player/ReachablePlace.h"
#include "game/resources/Resource.h"
#include "game/ui/Notices.h"
#include "game/upgrades/Upgrades.h"

namespace game {

namespace {

// A loose pickup taken in this pass of the level, in the record's id map.
constexpr int kPickupTaken = 1;

std::string Text(const engine::Vec3& v) {
    char out[96];
    std::snprintf(out, sizeof out, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return out;
}

bool IsRecorded(const Vector3S& v) {
    return std::isfinite(glm::length(v.GetVector3()));
}

// How far below a restored place the ground may lie: as far as a player may fall before it is
// put back where it stood.
constexpr float kGroundProbeDepth = 25.0f;
constexpr float kGroundProbeRise = 0.5f;

// True when a downward ray from just above `p` meets something solid other than the player.
bool OverGround(engine::Scene& scene, const engine::Vec3& p, const engine::SceneObject& player) {
    engine::Vec3 from = p + engine::Vec3(0, kGroundProbeRise, 0);
    float left = kGroundProbeRise + kGroundProbeDepth;
    for (int i = 0; i < 4 && left > 0; ++i) {
        engine::Physics::RaycastHit hit;
        if (!engine::Physics::Raycast(scene, from, engine::Vec3(0, -1, 0), hit, left,
                                      engine::Physics::kAllLayers, false))
            return false;
        if (&hit.collider->GetObject() != &player) return true;
        from = hit.point - engine::Vec3(0, 0.01f, 0);  // through the player's own capsule
        left -= hit.distance + 0.01f;
    }
    return false;
}

// What the level holds, after the upgrades were replayed: what a save file may restore.
SaveChecks::Limits RestoreLimits(IdleEngine& id) {
    SaveChecks::Limits limits;
    limits.gemsInCarts = false;  // a level without a player has no train to carry them
    if (PlayerCTRL* p = id.player.Get()) {
        limits.cartCapacity = p->cartCapacity;
        limits.maxCart = p->maxCart;
        limits.gemsInCarts = true;
        limits.onGround = [&id, p](const engine::Vec3& at) {
            return OverGround(id.GetScene(), at, p->GetObject());
        };
    }
    // Each saved facility says where its progress is kept and the most it may be.
    for (const engine::Handle<Facility>& handle : id.saved) {
        const Facility* f = handle.Get();
        if (!f) continue;
        const SaveSlot slot = f->Profile().save;
        if (slot.byInstance)
            limits.byInstance.TryAdd(f->GetObject().GetInstanceID(), slot.most);
        else if (slot.field)
            limits.fields.push_back({slot.field, slot.most, std::string(slot.name)});
    }
    return limits;
}

}  // namespace

IdleEngine::IdleEngine() = default;
IdleEngine::~IdleEngine() = default;

void IdleEngine::Save() {
    using engine::Settings;
    if (!saver_) saver_ = std::make_unique<SaveWriter>();
    // The last save's record, made fresh in its own storage: saving allocates next to nothing.
    saveData& d = saver_->Record();
    d.Refill(resources);
    // Staged, not written: they reach the disk in the same commit as the save file.
    const int* coins = resources.Find(Resource::Type::Coin);
    Settings::Stage(SettingsKeys::kCoin, coins ? *coins : 0);
    if (Upgrades* u = upgrades.Get()) {
        Settings::Stage(SettingsKeys::kLevelSpeed, u->levelSpeed);
        Settings::Stage(SettingsKeys::kLevelStrength, u->levelStrength);
        Settings::Stage(SettingsKeys::kLevelCapacity, u->levelCapacity);
        Settings::Stage(SettingsKeys::kLevelCount, u->levelCount);
        Settings::Stage(SettingsKeys::kLevelPrice, u->levelPrice);
    }
    if (PlayerCTRL* p = player.Get()) {
        d.playerPos = Vector3S(p->GetTransform().Position());
        d.playerRot = Vector3S(p->GetTransform().EulerAngles());
        if (engine::SceneObject* holder = p->carts.Get()) {
            // The train as it settles, so that the restart carries what the wallet holds: a
            // piece in the air counts in the cart it flies to, and gems a payment has already
            // taken from the wallet (while the ship's coin still flies) are off the end.
            const PlayBezier* flights = PlayBezier::Of(GetScene());
            int carried = 0;
            for (engine::Transform* child : holder->GetTransform().Children()) {
                if (child->GetObject().IsDestroyPending()) continue;  // a spend took it
                const Cart* cart = child->GetObject().GetComponent<Cart>();
                const int gems =
                    (cart ? cart->GemCount() : 0) + (flights ? flights->FlightsTo(*child) : 0);
                d.carts.push_back(
                    {Vector3S(child->Position()), Vector3S(child->EulerAngles()), gems});
                carried += gems;
            }
            const int* wallet = resources.Find(Resource::Type::Gem);
            for (int owed = carried - (wallet ? *wallet : 0); owed > 0 && !d.carts.empty();) {
                int& gems = d.carts.back().gems;
                const int n = std::min(owed, gems);
                gems -= n;
                owed -= n;
                if (gems == 0) d.carts.pop_back();  // the pending spend empties and drops it
            }
        }
    }
    for (const engine::Handle<Facility>& handle : saved) {
        Facility* f = handle.Get();
        if (!f) continue;
        const SaveSlot slot = f->Profile().save;
        if (slot.field) {
            d.*slot.field = slot.progress;
        } else if (!d.bridgeProgress.TryAdd(f->GetObject().GetInstanceID(), slot.progress)) {
            // Two facilities on one object would share a key; the first one keeps it.
            engine::Log::Warning("IdleEngine.Save: a second " + f->TypeName() + " on " +
                                 f->GetObject().Path() + " is not saved");
        }
    }
    for (const LoosePickup& p : pickups)
        if (p.taken) d.bridgeProgress.TryAdd(p.id, kPickupTaken);
    const engine::Files::Result written = saver_->Commit(GetScene().Name());
    if (written) {
        Notices::Settle(SaveNotices::kCannotSave);
        return;
    }
    engine::Log::WarningOnce(written.error, "Cannot save: " + written.error);
    Notices::ShowOnce(SaveNotices::kCannotSave, SaveNotices::CannotSave(written));
}

void IdleEngine::Load() {
    using engine::Settings;
    resources[Resource::Type::Coin] = StoredSettings::Read(SettingsKeys::kCoin, 0);

    if (Upgrades* u = upgrades.Get()) {
        // Clamped to the tables, so the replay costs the same whatever the file says.
        const int speed = StoredSettings::Read(SettingsKeys::kLevelSpeed, 0);
        const int strength = StoredSettings::Read(SettingsKeys::kLevelStrength, 0);
        const int capacity = StoredSettings::Read(SettingsKeys::kLevelCapacity, 0);
        const int count = StoredSettings::Read(SettingsKeys::kLevelCount, 0);
        const int price = StoredSettings::Read(SettingsKeys::kLevelPrice, 0);
        // Showing the panel's canvas runs the upgrade component's creation step when the panel
        // starts hidden; it goes back to how it was afterwards.
        engine::Canvas* canvas = u->GetComponentInParent<engine::Canvas>();
        const bool wasShown = canvas && canvas->GetObject().ActiveSelf();
        if (canvas) canvas->GetObject().SetActive(true);
        for (int i = 0; i < speed; ++i) u->UpgradeSpeed();
        for (int i = 0; i < strength; ++i) u->UpgradeStrength();
        for (int i = 0; i < capacity; ++i) u->UpgradeCapacity();
        for (int i = 0; i < count; ++i) u->UpgradeCount();
        for (int i = 0; i < price; ++i) u->UpgradePrice();
        if (canvas && !wasShown) canvas->GetObject().SetActive(false);
    }

    std::filesystem::path file;
    try {
        file = SaveFile::Path();
    } catch (const engine::FileError& e) {
        engine::Log::Error(std::string("IdleEngine.Load: ") + e.what());
    }
    SaveFile::Loaded loaded;
    if (file.empty()) {
        loaded.missing = true;
    } else {
        loaded = SaveFile::Read(file, GetScene().Name());
    }
    if (!loaded.Ok()) {
        if (!loaded.missing) {
            const engine::Files::KeptAside kept = SaveFile::KeepAside(file);
            engine::Log::Error(loaded.error +
                               (kept ? "; kept as " + kept.where.filename().string()
                                     : "; it could not be moved aside (" + kept.error + ")") +
                               ", the level starts fresh");
            Notices::Show(SaveNotices::Unreadable(kept.where));
        } else if (loaded.otherScene) {
            Notices::Show(SaveNotices::OtherScene());
        }
        StartCoroutine(PlayerMoveCoroutine());
        return;
    }
    saveData& d = *loaded.data;
    // Entries an earlier build kept under other ids go onto today's ids first.
    for (const std::string& line : SavedIds::MapForward(d, GetScene()))
        engine::Log::Info("IdleEngine.Load: " + file.filename().string() + ": " + line);
    const SaveChecks::Report cuts = SaveChecks::Apply(d, RestoreLimits(*this));
    for (const std::string& line : cuts.lines)
        engine::Log::Warning("IdleEngine.Load: " + file.filename().string() + ": " + line);
    for (const std::string& line : SaveNotices::Cut(cuts)) Notices::Show(line);

    const int fileCoins =
        d.resources.Find(Resource::Type::Coin) ? *d.resources.Find(Resource::Type::Coin) : 0;
    resources = d.resources;
    for (Resource::Type type : Resource::kTypes)
        if (!resources.Contains(type)) resources.TryAdd(type, 0);
    resources[Resource::Type::Coin] = Settings::HasKey(SettingsKeys::kCoin)
                                          ? StoredSettings::Read(SettingsKeys::kCoin, 0)
                                          : fileCoins;

    if (PlayerCTRL* p = player.Get()) {
        if (IsRecorded(d.playerPos)) p->GetTransform().SetPosition(d.playerPos.GetVector3());
        if (IsRecorded(d.playerRot)) p->GetTransform().SetEulerAngles(d.playerRot.GetVector3());
        for (const auto& [pos, rot, gems] : d.carts) {
            engine::SceneObject* cart = p->AddCart();
            if (!cart) continue;  // AddCart said why
            // A pose SaveChecks dropped leaves the cart where AddCart put it, behind the train.
            if (IsRecorded(pos)) cart->GetTransform().SetPosition(pos.GetVector3());
            if (IsRecorded(rot)) cart->GetTransform().SetEulerAngles(rot.GetVector3());
            if (FollowTrace* trace = cart->GetComponent<FollowTrace>()) trace->Init();
            const Cart* c = cart->GetComponent<Cart>();
            engine::Transform* holder = c ? c->resources.Get() : nullptr;
            if (gems > 0 && !holder) {
                engine::Log::Error(
                    "IdleEngine.Load: a restored cart has no gem holder; its gems are lost");
                continue;
            }
            // Carried gems are hidden children, as mined ones are: shown ones would all
            // overlap in the cart and load the physics with every pair of them.
            for (int i = 0; i < gems; ++i) {
                engine::SceneObject* gem = engine::Instantiate(GetScene(), collectedGem, holder);
                if (!gem) break;  // it logged why
                gem->SetActive(false);
            }
        }
        p->UpdateCart();
        // The record's carts and wallet agree (SaveChecks); a gem that could not be rebuilt is
        // not carried, so it is not in the wallet either.
        const int carried = p->CarriedGems();
        if (resources[Resource::Type::Gem] != carried) {
            engine::Log::Warning("IdleEngine.Load: " + std::to_string(carried) +
                                 " gems were rebuilt in the carts of " +
                                 std::to_string(resources[Resource::Type::Gem]) +
                                 "; the wallet holds " + std::to_string(carried));
            Notices::Show(SaveNotices::Changed(SaveChecks::Change::WalletGems));
            resources[Resource::Type::Gem] = carried;
        }
    }
    // Facilities with a field of their own first (igloo, tent camp), then those by instance id.
    for (const engine::Handle<Facility>& handle : saved)
        if (Facility* f = handle.Get())
            if (int saveData::*field = f->Profile().save.field) f->RestoreProgress(d.*field, *this);
    for (const engine::Handle<Facility>& handle : saved) {
        Facility* f = handle.Get();
        if (!f || !f->Profile().save.byInstance) continue;
        const int* paid = d.bridgeProgress.Find(f->GetObject().GetInstanceID());
        if (!paid) continue;  // a facility of another level, or one added since
        f->RestoreProgress(*paid, *this);
    }
    // Taken in this pass of the level: gone before the first contact could take them again.
    for (LoosePickup& pickup : pickups) {
        const int* taken = d.bridgeProgress.Find(pickup.id);
        if (!taken || *taken <= 0) continue;
        pickup.taken = true;
        if (Resource* r = pickup.resource.Get()) {
            r->GetObject().SetActive(false);
            GetScene().Destroy(&r->GetObject());
        }
    }
    // Judged once the bridges stand as they were: a place with no way to the level's start
    // (an island behind a bridge that a save from an older build left unbuilt) is no place to
    // be left at.
    if (PlayerCTRL* p = player.Get(); p && IsRecorded(d.playerPos)) {
        const engine::Vec3 at = p->GetTransform().Position();
        if (!ReachablePlace::Reaches(GetScene(), at, p->StartPlace()) && p->PutBackNear(at)) {
            engine::Log::Warning("IdleEngine.Load: " + file.filename().string() +
                                 ": the player's place " + Text(at) +
                                 " has no way to the level's start; put back at " +
                                 Text(p->GetTransform().Position()));
            Notices::Show(SaveNotices::PutBack());
        }
    }
}

void IdleEngine::OnApplicationFocus(bool focus) {
    if (!focus) Save();
}

void IdleEngine::OnApplicationPause(bool pause) {
    if (pause) Save();
}

void IdleEngine::OnApplicationQuit() {
    Save();
}

}  // namespace game
