// FacilityProfile: what a facility says about itself, the one description that the code around
// facilities reads instead of knowing facility classes by name: the screen (world labels, pad
// lights, pops), the guidance, the autoplay bot, the level checks, the state summary, and the
// game manager's save and load with their checks. Sections:
//   - what it is for (its role), what paying it takes and what a player standing by gets, how
//     much is paid of how much, whether it is done and whether it answers the player now;
//   - its pill on the screen: the caption, and its own label in the world (texts, where it
//     stands);
//   - SaveSlot: where the save record keeps its progress, that progress, and the most a file may
//     give back.
// A facility fills it in Facility::Profile(); the one thing the others ask a facility to do is
// take saved progress back (Facility::RestoreProgress). A new kind overrides those two in its
// own files (docs/architecture.md, "Adding a facility").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "game/core/Resource.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class saveData;

/// Where the save record keeps a facility's progress, and what it holds.
struct SaveSlot {
    /// A member of the record of its own; only the level's first claimant is kept.
    int saveData::*field = nullptr;
    /// An entry of the record's instance-id map (`bridgeProgress`) under the object's id.
    bool byInstance = false;
    /// The progress a save writes there now.
    int progress = 0;
    /// The most a save file may give back; a larger stored value is cut to it on load.
    int most = 0;
    /// What a log line about a cut calls the progress ("the igloo's payment"); a slot by
    /// instance id is named by its id.
    std::string_view name;

    bool Saved() const { return field != nullptr || byInstance; }
};

struct FacilityProfile {
    enum class Role {
        None,      ///< nothing a player goes to on purpose
        Mine,      ///< yields gems while the player stands by
        Exchange,  ///< trades gems for coins
        Shop,      ///< once built, opens the upgrade panel
        Portal,    ///< once paid, opens the way to the next level
        Bridge,    ///< once built, opens a way across
    };
    enum class Payment {
        AllAtOnce,  ///< the whole price goes on entering the area, when the wallet covers it
        Stepwise,   ///< a step at a time while the player stays in the area
    };

    /// Its own label in the world, which the screen's pill stands for.
    struct Sign {
        /// The text it writes its progress or rate into; none: the pill says it alone.
        engine::Handle<engine::Text> text;
        /// A second text, shown after an arrow from what it takes to what it gives (a rate).
        engine::Handle<engine::Text> text2;
        /// Where the label stands when not at its text; none: at its text, or (without one)
        /// over its area.
        engine::Handle<engine::Transform> anchor;
        /// The label shows only while its text's holder (the text's parent) is shown: the
        /// facility hides that holder once done.
        bool hidesWithHolder = false;
    };

    Role role = Role::None;
    Payment payment = Payment::AllAtOnce;
    /// What paying it takes: gems, or coins for a portal (and a price in coins alone).
    Resource::Type takes = Resource::Type::Gem;
    /// What a player standing by gets from it (crystals: gems; the ship: coins).
    std::optional<Resource::Type> gives;
    int paid = 0;
    /// The price in `takes`; 0 for what is not paid for.
    int total = 0;
    /// Coins an all-at-once price takes besides its gems.
    int coins = 0;
    /// Nothing (more) to build or pay: built, the portal open.
    bool done = false;
    /// Answers the player standing in its area now: taking payments, trading, mining, or (a
    /// built shop) its panel open.
    bool answering = false;

    /// What its own label in the world says: its progress ("3/14": paid/total), its rate
    /// ("2->1": rateIn of what it takes for rateOut of what it gives), or nothing.
    enum class Label { None, Progress, Rate };

    /// Caption of its pill on the screen; "" for no pill now.
    std::string_view caption;
    Label label = Label::None;
    int rateIn = 0;
    int rateOut = 0;
    Sign sign;

    SaveSlot save;

    bool IsBridge() const { return role == Role::Bridge; }
    /// Still to pay in `takes` (0 when done or priceless).
    int Outstanding() const { return !done && total > paid ? total - paid : 0; }
    /// Still to pay in `type`: the outstanding price, or the coins beside it.
    int Outstanding(Resource::Type type) const {
        if (type == takes) return Outstanding();
        return type == Resource::Type::Coin && !done ? coins : 0;
    }
    /// paid / total in 0..1 (1 when there is no price).
    float Fraction() const;
    /// The words of its own label ("" without one). Made on each call, so a profile read every
    /// frame costs no text.
    std::string LabelText() const;
};

}  // namespace game
