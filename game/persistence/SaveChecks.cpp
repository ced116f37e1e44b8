/*
 * Brings a loaded record within a level's limits in place, logging each cut through one shared
 * report. Apply runs the steps in an order that matters: wallet kinds, train, wallet gems,
 * negative counts, player, then payments. The train is repacked first because the wallet's gem
 * count is summed from the carts that remain. Values that are already sound pass through unchanged
 * and leave no line.
 */
#include "game/persistence/SaveChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/core/Utils.h"

namespace game {

namespace {

// Six significant digits keep each number within 13 characters, so the three and their punctuation
// fit the buffer with room to spare. A NaN or infinite part prints as such.
std::string Text(const Vector3S& v) {
    char out[96];
    std::snprintf(out, sizeof out, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return out;
}

using Change = SaveChecks::Change;

// Clamps `value` into lo..hi; says so in `report` when it was outside.
void ClampPayment(int& value, int lo, int hi, const std::string& what, SaveChecks::Report& report) {
    // std::clamp is undefined when hi is below lo, so a facility reporting a most of -1 is treated
    // as taking 0..0.
    hi = std::max(hi, lo);
    if (value >= lo && value <= hi) return;
    const int used = std::clamp(value, lo, hi);
    report.Note(Change::Payment, what + " " + std::to_string(value) + " is outside " +
                                     std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                                     std::to_string(used));
    value = used;
}

// With 3 carts of capacity 10 and saved counts 25 and 0, the total is 25 and the room 30: the two
// carts become 10 and 10, and a new third cart takes 5. Counts already in range, such as 3 and 7,
// are not repacked.
void CheckCarts(saveData& d, const SaveChecks::Limits& limits, SaveChecks::Report& report) {
    // A negative limit cast straight to size_t would become a huge cart count, so it is raised to
    // 0 first.
    const size_t most = static_cast<size_t>(std::max(limits.maxCart, 0));
    const int capacity = std::max(limits.cartCapacity, 0);
    // 64 bits, because a file may hold many carts with counts near the int maximum. It is summed
    // before the resize below, so the gems of dropped carts can still move into the kept ones.
    int64_t total = 0;  // every count taken as at least 0
    int outside = 0;
    for (const SavedCart& cart : d.carts) {
        total += std::max(cart.gems, 0);
        outside += cart.gems < 0 || cart.gems > capacity;
    }
    const bool dropped = d.carts.size() > most;
    if (dropped) {
        report.Note(Change::Carts, std::to_string(d.carts.size()) +
                                       " carts are more than the train holds (" +
                                       std::to_string(most) + "); the rest are dropped");
        d.carts.resize(most);
    }
    // Runs after the resize, so only kept carts are counted, and before new carts are added, whose
    // unrecorded pose is not finite and would be counted too. One bad half drops both position and
    // orientation.
    int poses = 0;
    for (auto& [pos, rot, gems] : d.carts) {
        if (!SaveChecks::IsFinite(pos) || !SaveChecks::IsFinite(rot)) {
            ++poses;
            pos = saveData::Unrecorded();
            rot = saveData::Unrecorded();
        }
    }
    if (outside > 0 || dropped) {
        // Gems a cart cannot hold ride in the carts after it, as mined gems fill the train
        // (front first), in new carts behind the train when those are full: only what the
        // whole train cannot hold is cut.
        if (outside > 0)
            report.Note(Change::Carts,
                        std::to_string(outside) + (outside == 1 ? " cart holds" : " carts hold") +
                            " a gem count outside 0.." + std::to_string(capacity) +
                            " (the cart capacity); the train's carts take its gems in turn");
        const int64_t room = int64_t{capacity} * static_cast<int64_t>(most);
        if (total > room)
            report.Note(Change::GemsLost,
                        std::to_string(total) + " gems are more than the train holds (" +
                            std::to_string(most) + " carts of " + std::to_string(capacity) + "); " +
                            std::to_string(room) + " are kept");
        // From here left never exceeds what the allowed carts can take, so the loops below place
        // every gem that is kept.
        int64_t left = std::min(total, room);
        for (SavedCart& cart : d.carts) {
            cart.gems = static_cast<int>(std::min<int64_t>(left, capacity));
            left -= cart.gems;
        }
        // Ends even with a capacity of 0, since the room and therefore left are then 0.
        while (left > 0 && d.carts.size() < most) {
            const int gems = static_cast<int>(std::min<int64_t>(left, capacity));
            d.carts.push_back({saveData::Unrecorded(), saveData::Unrecorded(), gems});
            left -= gems;
        }
    }
    if (poses > 0)
        report.Note(Change::Carts,
                    std::to_string(poses) + (poses == 1 ? " cart has" : " carts have") +
                        " a position or orientation that is not a number; placed behind the train");
}

// The wallet's gems are the gems the carts carry, cut or not.
void CheckWalletGems(saveData& d, SaveChecks::Report& report) {
    // An int is enough only because CheckCarts has already brought every count into 0..capacity
    // and the train down to its limit.
    int carried = 0;
    for (const SavedCart& cart : d.carts) carried += cart.gems;
    const int* held = d.resources.Find(Resource::Type::Gem);
    const int had = held ? *held : 0;
    if (had == carried) return;
    report.Note(Change::WalletGems,
                "the wallet's " + std::to_string(had) + " gems are not what the carts carry (" +
                    std::to_string(carried) + "); using " + std::to_string(carried));
    d.resources[Resource::Type::Gem] = carried;
}

// Must tell the unrecorded marker from a bad value: the marker is a valid state and passes without
// a report, though IsFinite is false for it.
void CheckPlayer(saveData& d, const SaveChecks::Limits& limits, SaveChecks::Report& report) {
    // The infinite marker is "not recorded"; anything else must be a real place.
    const bool recorded = d.playerPos != saveData::Unrecorded();
    // The finite test comes first, so onGround is never asked about a NaN or infinite place. An
    // unset onGround leaves only the finite test.
    if (recorded && (!SaveChecks::IsFinite(d.playerPos) ||
                     (limits.onGround && !limits.onGround(d.playerPos.GetVector3())))) {
        report.Note(Change::Place,
                    "the player's position " + Text(d.playerPos) +
                        " is over no ground; the player starts at the level's start");
        d.playerPos = saveData::Unrecorded();
    }
    if (d.playerRot != saveData::Unrecorded() && !SaveChecks::IsFinite(d.playerRot)) {
        report.Note(Change::Facing,
                    "the player's orientation " + Text(d.playerRot) + " is not a number; ignored");
        d.playerRot = saveData::Unrecorded();
    }
}

}  // namespace

// False for infinities as well as NaN, and so for the unrecorded marker.
bool SaveChecks::IsFinite(const Vector3S& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool SaveChecks::Report::Has(Change c) const {
    return std::find(changes.begin(), changes.end(), c) != changes.end();
}

// Two payments out of range give two lines but one Payment kind, so the log has the detail while
// the screen says it once.
void SaveChecks::Report::Note(Change c, std::string line) {
    lines.push_back(std::move(line));
    if (!Has(c)) changes.push_back(c);
}

SaveChecks::Report SaveChecks::Apply(saveData& d, const Limits& limits) {
    Report report;
    // Only the game's kinds: the wallet walks exactly those.
    ResourceMap known;
    // Copies the known kinds into a new map instead of erasing while walking the old one. The
    // difference in size is the number dropped, so it is reported before the move.
    for (const auto& [type, count] : d.resources)
        if (std::find(Resource::kTypes.begin(), Resource::kTypes.end(), type) !=
            Resource::kTypes.end())
            known.TryAdd(type, count);
    if (known.Count() != d.resources.Count()) {
        report.Note(Change::Wallet,
                    std::to_string(d.resources.Count() - known.Count()) +
                        " wallet entries are of no resource kind the game has; dropped");
        d.resources = std::move(known);
    }
    // The train first: the wallet's gems follow what it keeps.
    CheckCarts(d, limits, report);
    if (limits.gemsInCarts) CheckWalletGems(d, report);
    for (const auto& entry : d.resources) {
        // The key comes from the map being walked, so this lookup finds an existing entry and
        // inserts nothing during the loop.
        int& count = d.resources[entry.first];
        if (count < 0) {
            report.Note(Change::Wallet, "the wallet's " + Utils::ToText(entry.first) + " count " +
                                            std::to_string(count) + " is below 0; using 0");
            count = 0;
        }
    }
    CheckPlayer(d, limits, report);
    // An entry without a member pointer is skipped, as there is nothing to read through it.
    for (const Limits::Field& f : limits.fields)
        if (f.field) ClampPayment(d.*f.field, 0, f.most, f.name, report);
    // A limit whose id the record lacks is passed over, so the check never creates a payment.
    for (const auto& [id, most] : limits.byInstance)
        if (int* paid = d.bridgeProgress.Find(id))
            ClampPayment(*paid, 0, most, "facility " + std::to_string(id) + "'s payment", report);
    return report;
}

}  // namespace game
