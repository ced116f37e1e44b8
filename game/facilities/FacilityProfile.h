// FacilityProfile and SaveSlot: what a facility says about itself, so that the code around
// facilities (the game manager's save and load, the autoplay bot, the state summary) asks the
// facility instead of knowing every facility class by name.
//   - FacilityProfile: what the facility is for (its role), how its price is paid, how much is
//     paid of how much, whether it is built and whether it answers the player in its area now.
//   - SaveSlot: where the save record keeps its progress: a member of the record of its own
//     (the first facility of the level that claims it), or an entry of the record's instance-id
//     map (`bridgeProgress` in the stored format; any facility kept per object may use it).
// A new kind of facility overrides Facility::Profile() (and, when its progress is saved,
// ProgressSlot(), MostSavedProgress() and RestoreProgress()) in its own files; nothing else
// changes.
#pragma once

namespace game {

class saveData;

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

    Role role = Role::None;
    Payment payment = Payment::AllAtOnce;
    int paid = 0;            ///< paid so far (stepwise prices)
    int total = 0;           ///< the price: gems, or coins for a portal; what is left for AllAtOnce
    int coins = 0;           ///< coins an AllAtOnce price takes besides its gems
    bool built = false;      ///< nothing is left to build or pay
    bool answering = false;  ///< answers the player standing in its area now
};

struct SaveSlot {
    /// A member of the save record of its own; only the level's first claimant is kept.
    int saveData::*field = nullptr;
    /// An entry of the record's map by the object's instance id.
    bool byInstance = false;

    bool Saved() const { return field != nullptr || byInstance; }
};

}  // namespace game
