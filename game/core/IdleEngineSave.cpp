// IdleEngine's saving and loading: the stored settings first (coins, upgrade levels), then the
// save file (wallet, player, carts with their gems, igloo, tent camp, brick bridges).
// A save that cannot be written is one log line and the game goes on with the old file in
// place; a save file that cannot be read is one log line, kept aside as saveFile.dat.corrupt,
// and the level starts fresh.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "game/animation/PlayBezier.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SettingsKeys.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

namespace {

bool IsRecorded(const Vector3S& v) {
    return std::isfinite(glm::length(v.GetVector3()));
}

// Gems restored into one cart at most: a damaged or hostile file must not make the level start
// instantiate billions of objects. Far above what any cart holds in play.
constexpr int kMaxRestoredGemsPerCart = 10000;

}  // namespace

void IdleEngine::Save() {
    using engine::Settings;
    saveData d;
    d.resources = resources;
    const int* coins = resources.Find(Resource::Type::Coin);
    Settings::SetInt(SettingsKeys::kCoin, coins ? *coins : 0);
    if (Upgrades* u = upgrades.Get()) {
        Settings::SetInt(SettingsKeys::kLevelSpeed, u->levelSpeed);
        Settings::SetInt(SettingsKeys::kLevelStrength, u->levelStrength);
        Settings::SetInt(SettingsKeys::kLevelCapacity, u->levelCapacity);
        Settings::SetInt(SettingsKeys::kLevelCount, u->levelCount);
        Settings::SetInt(SettingsKeys::kLevelPrice, u->levelPrice);
    }
    if (PlayerCTRL* p = player.Get()) {
        d.playerPos = Vector3S(p->GetTransform().Position());
        d.playerRot = Vector3S(p->GetTransform().EulerAngles());
        if (engine::SceneObject* holder = p->carts.Get()) {
            // The train as it settles, so that the restart carries what the wallet holds: a
            // piece in the air counts in the cart it flies to, and gems a payment has already
            // taken from the wallet (while the ship's coin still flies) are off the end.
            const PlayBezier* flights = PlayBezier::i.Get();
            int carried = 0;
            for (engine::Transform* child : holder->GetTransform().Children()) {
                if (child->GetObject().IsDestroyPending()) continue;  // a spend took it
                const Cart* cart = child->GetObject().GetComponent<Cart>();
                const int gems = (cart ? cart->GemCount() : 0) +
                                 (flights ? flights->FlightsTo(*child) : 0);
                d.carts.emplace_back(Vector3S(child->Position()), Vector3S(child->EulerAngles()),
                                     gems);
                carried += gems;
            }
            const int* wallet = resources.Find(Resource::Type::Gem);
            for (int owed = carried - (wallet ? *wallet : 0); owed > 0 && !d.carts.empty();) {
                int& gems = std::get<2>(d.carts.back());
                const int n = std::min(owed, gems);
                gems -= n;
                owed -= n;
                if (gems == 0) d.carts.pop_back();  // the pending spend empties and drops it
            }
        }
    }
    if (Facility_Igloo* i = igloo.Get()) d.iglooPaidCost = i->paidCost;
    if (Facility_TentCamp* t = tent.Get()) d.tentPaidCost = t->paidCost;
    for (const engine::Handle<BridgeBrick>& handle : bridges) {
        BridgeBrick* b = handle.Get();
        if (!b) continue;
        // Two bridges on one object would share a key; the first one keeps it.
        if (!d.bridgeProgress.TryAdd(b->GetObject().GetInstanceID(), b->paidCost))
            engine::Log::Warning("IdleEngine.Save: a second brick bridge on " +
                                 b->GetObject().Path() + " is not saved");
    }
    const engine::Files::Result written = SaveFile::Write(d);
    if (!written) engine::Log::Error(written.error);
}

void IdleEngine::Load() {
    using engine::Settings;
    resources[Resource::Type::Coin] = Settings::GetInt(SettingsKeys::kCoin, 0);

    if (Upgrades* u = upgrades.Get()) {
        const int speed = Settings::GetInt(SettingsKeys::kLevelSpeed, 0);
        const int strength = Settings::GetInt(SettingsKeys::kLevelStrength, 0);
        const int capacity = Settings::GetInt(SettingsKeys::kLevelCapacity, 0);
        const int count = Settings::GetInt(SettingsKeys::kLevelCount, 0);
        const int price = Settings::GetInt(SettingsKeys::kLevelPrice, 0);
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
        loaded = SaveFile::Read(file);
    }
    if (!loaded.Ok()) {
        if (!loaded.missing) {
            const bool kept = SaveFile::KeepAside(file);
            engine::Log::Error(loaded.error +
                               (kept ? "; kept as " + file.filename().string() + ".corrupt"
                                     : "; it could not be moved aside") +
                               ", the level starts fresh");
        }
        StartCoroutine(PlayerMoveCoroutine());
        return;
    }
    const saveData& d = *loaded.data;

    const int fileCoins =
        d.resources.Find(Resource::Type::Coin) ? *d.resources.Find(Resource::Type::Coin) : 0;
    resources = d.resources;
    for (Resource::Type type : Resource::kTypes)
        if (!resources.Contains(type)) resources.TryAdd(type, 0);
    resources[Resource::Type::Coin] = Settings::GetInt(SettingsKeys::kCoin, fileCoins);

    if (PlayerCTRL* p = player.Get()) {
        if (IsRecorded(d.playerPos)) p->GetTransform().SetPosition(d.playerPos.GetVector3());
        if (IsRecorded(d.playerRot)) p->GetTransform().SetEulerAngles(d.playerRot.GetVector3());
        for (const auto& [pos, rot, gems] : d.carts) {
            engine::SceneObject* cart = p->AddCart();
            if (!cart) continue;  // AddCart said why
            cart->GetTransform().SetPosition(pos.GetVector3());
            cart->GetTransform().SetEulerAngles(rot.GetVector3());
            if (FollowTrace* trace = cart->GetComponent<FollowTrace>()) trace->Init();
            const Cart* c = cart->GetComponent<Cart>();
            engine::Transform* holder = c ? c->resources.Get() : nullptr;
            int n = gems;
            if (n > kMaxRestoredGemsPerCart) {
                engine::Log::Warning("IdleEngine.Load: a cart of the save file holds " +
                                     std::to_string(n) + " gems; restoring " +
                                     std::to_string(kMaxRestoredGemsPerCart));
                n = kMaxRestoredGemsPerCart;
            }
            if (n > 0 && !holder) {
                engine::Log::Error(
                    "IdleEngine.Load: a restored cart has no gem holder; its gems are lost");
                continue;
            }
            for (int i = 0; i < n; ++i)
                if (!engine::Instantiate(GetScene(), collectedGem, holder)) break;  // it logged why
        }
        p->UpdateCart();
    }
    if (Facility_Igloo* i = igloo.Get()) {
        i->paidCost = d.iglooPaidCost;
        i->UpdateConstruction(true);
    }
    if (Facility_TentCamp* t = tent.Get()) {
        t->paidCost = d.tentPaidCost;
        t->UpdateCollect();
    }
    for (const engine::Handle<BridgeBrick>& handle : bridges) {
        BridgeBrick* b = handle.Get();
        if (!b) continue;
        const int* paid = d.bridgeProgress.Find(b->GetObject().GetInstanceID());
        if (!paid) continue;  // a bridge of another level, or one added since
        b->paidCost = *paid;
        StartCoroutine(b->UpdateConstructionCoroutine(*paid, true));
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
