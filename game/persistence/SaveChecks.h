// SaveChecks: what a save file may ask of the level it is loaded into. A well-formed file can
// still hold nonsense (a hand-made one, or one from a damaged disk): ten thousand gems in one
// cart, a thousand carts, a player far out at sea, a NaN cart, a payment of -100. Before
// anything is restored the record is brought within what the level can hold, so loading costs
// time and memory bounded by the level's own limits, and every cut is said in the log:
//   - carts: at most `maxCart`, each with 0..`cartCapacity` gems; gems a cart cannot hold
//     ride in the carts after it (new ones behind the train when those are full), so only
//     what the whole train cannot hold is cut;
//   - a cart pose that is not finite is dropped (the cart is placed behind the train as a new
//     cart would be);
//   - the player's position must be over ground (`onGround`), else it is dropped and the
//     player starts where the level puts it; a non-finite orientation is dropped;
//   - the wallet holds only the game's resource kinds, each count at least 0, and its gems are
//     the gems the carts carry (after any cut above): gems are only ever held in the carts, so
//     a wallet that says otherwise would sell or pay what the player never carried, or lose
//     what the carts hold;
//   - each facility's progress (in a member of the record of its own, as the igloo's and the
//     tent camp's payments are, or in the instance-id map, as the bridges' are) lies in
//     0..what that facility can take: the limits come from the facilities, each as its
//     Profile().save says, so every saved facility is checked without this file naming any.
// Each cut is a line for the log and a kind of change (Report), from which the game tells the
// player on screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/OrderedMap.h"
#include "game/persistence/saveData.h"

namespace game {

class SaveChecks {
  public:
    /// What the level holds, read from it after the upgrades were replayed.
    struct Limits {
        int cartCapacity = 1;
        int maxCart = 3;
        /// A member of the record that holds one facility's progress, and the most it may be.
        struct Field {
            int saveData::*field = nullptr;
            int most = 0;
            std::string name;  ///< what the log line calls it ("the igloo's payment")
        };
        /// One per member a facility of the level keeps its progress in, cut in this order.
        std::vector<Field> fields;
        /// Instance id of a facility saved by id -> the most its progress may be.
        OrderedMap<int, int> byInstance;
        /// The level has a train to carry gems (a player): the wallet's gems are set to what
        /// the carts carry. Without one nothing can be carried, and the wallet is left alone.
        bool gemsInCarts = true;
        /// True when a player put at the position would stand on something; unset: no check.
        std::function<bool(const engine::Vec3&)> onGround;
    };

    /// What a cut changed, as a player would tell it apart (the screen says each once).
    enum class Change {
        Carts,       ///< carts dropped, repacked or placed behind the train; no gem lost
        GemsLost,    ///< gems beyond what the whole train holds
        WalletGems,  ///< the wallet's gems set to what the carts carry
        Wallet,      ///< a wallet entry of no kind the game has, or a count below 0
        Place,       ///< the player's place over no ground: the level's start instead
        Facing,      ///< the player's orientation not a number
        Payment,     ///< a payment outside what its facility takes
    };
    /// What Apply changed: one line per kind of change for the log, and the kinds, each once in
    /// the order met (both empty when the record was sound).
    struct Report {
        std::vector<std::string> lines;
        std::vector<Change> changes;
        bool Has(Change c) const;
        /// Adds the line and, when new, its kind.
        void Note(Change c, std::string line);
    };

    /// Brings `d` within `limits` and says what it changed.
    static Report Apply(saveData& d, const Limits& limits);

    /// True when all three components are finite.
    static bool IsFinite(const Vector3S& v);
};

}  // namespace game
