// saveData: the state of the level being played, as the save file stores it: the wallet, the
// player's place, the cart train with each cart's gems, and what was paid into the igloo, the
// tent camp and every brick bridge. Schema lists every stored member once, in stored order;
// the stream, the reading and the JSON dump all follow it (SaveDataCodec).
//
// The record is one MS-NRBF class of the game's library, members in this order:
//   resources      Dictionary`2[[Resource+Type],[System.Int32]]; keys are enum records
//   level*         Int32 x5 (the upgrade levels travel in the stored settings; always 0 here)
//   playerPos/Rot  Vector3S {x, y, z: Single}, in place
//   carts          List`1[[Tuple`3[[Vector3S],[Vector3S],[System.Int32]]]] (SavedCart)
//   iglooPaidCost, tentPaidCost  Int32
//   bridgeProgress Dictionary`2[[System.Int32],[System.Int32]]
// Players' files depend on this layout: a change here must keep tests/fixtures/saves loading.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/nrbf/StoredType.h"
#include "game/core/OrderedMap.h"
#include "game/core/Resource.h"
#include "game/persistence/SaveLibrary.h"
#include "game/persistence/SavedCart.h"
#include "game/persistence/Vector3S.h"

namespace game {

class saveData {
  public:
    /// The marker of a position or orientation that was not recorded (no player at save time).
    static Vector3S Unrecorded() {
        const float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }

    ResourceMap resources;
    // The upgrade levels travel in the stored settings; these stay 0 and are not read on load.
    int levelSpeed = 0;
    int levelStrength = 0;
    int levelCapacity = 0;
    int levelCount = 0;
    int levelPrice = 0;
    Vector3S playerPos = Unrecorded();
    Vector3S playerRot = Unrecorded();
    /// The cart train in order, from the cart behind the player.
    std::vector<SavedCart> carts;
    int iglooPaidCost = 0;
    int tentPaidCost = 0;
    /// Object instance identifier -> progress: what a bridge (brick, board, one-go) was paid,
    /// in the order the game manager lists them, then 1 for each loose pickup taken.
    OrderedMap<int, int> bridgeProgress;

    bool operator==(const saveData&) const = default;

    /// Makes this a fresh record holding `wallet`, in this record's storage: the lists and maps
    /// keep the room they had (a wallet of the same kinds its entries), so a saver that refills
    /// one record allocates next to nothing. Any member added later is reset with the rest.
    void Refill(const ResourceMap& wallet) {
        ResourceMap keptWallet = std::move(resources);
        std::vector<SavedCart> keptCarts = std::move(carts);
        OrderedMap<int, int> keptBridges = std::move(bridgeProgress);
        *this = saveData{};
        keptWallet = wallet;
        keptCarts.clear();
        keptBridges.Clear();
        resources = std::move(keptWallet);
        carts = std::move(keptCarts);
        bridgeProgress = std::move(keptBridges);
    }

    static constexpr engine::nrbf::StoredClass kStored{"saveData", kSaveLibrary, false};
    template <class S>
    static void Schema(S& s) {
        s.Field("resources", &saveData::resources, engine::nrbf::PairNames{"type", "n"});
        s.Field("levelSpeed", &saveData::levelSpeed);
        s.Field("levelStrength", &saveData::levelStrength);
        s.Field("levelCapacity", &saveData::levelCapacity);
        s.Field("levelCount", &saveData::levelCount);
        s.Field("levelPrice", &saveData::levelPrice);
        s.Field("playerPos", &saveData::playerPos);
        s.Field("playerRot", &saveData::playerRot);
        s.Field("carts", &saveData::carts);
        s.Field("iglooPaidCost", &saveData::iglooPaidCost);
        s.Field("tentPaidCost", &saveData::tentPaidCost);
        s.Field("bridgeProgress", &saveData::bridgeProgress,
                engine::nrbf::PairNames{"id", "paidCost"});
    }
};

}  // namespace game

/// The wallet's keys: the runtime's enum record of the game's nested type Resource.Type; every
/// value the enum declares (FM_ENUM in Resource.h) is a kind a save may hold.
template <>
struct engine::nrbf::EnumStorage<game::Resource::Type> {
    static constexpr StoredClass kStored{"Resource+Type", game::kSaveLibrary, true};
    static constexpr std::string_view kWhat = "resource type";
    static bool Declared(int64_t value) {
        for (const auto& entry : engine::EnumTraits<game::Resource::Type>::Values())
            if (entry.second == value) return true;
        return false;
    }
    static std::string Name(game::Resource::Type type) { return engine::EnumName(type); }
};
