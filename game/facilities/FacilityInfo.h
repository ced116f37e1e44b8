// FacilityInfo: what the screen tells of one facility: its kind, what paying it takes, how much
// is paid of how much, whether it is done, and whether it answers the player standing in its
// area now. Each facility class says it (Facility::ScreenInfo, by default from its Profile());
// the world labels, the pad lights and the guidance read facilities only through it.
#pragma once

#include "engine/core/Math.h"
#include "game/core/Resource.h"

namespace game {

class Facility;

struct FacilityInfo {
    enum class Kind {
        Other,
        Crystal,  ///< a mining crystal
        Thrower,  ///< a crystal that throws its gems out
        CargoShip,
        Igloo,
        TentCamp,
        BrickBridge,
        BoardBridge,
        SimpleBridge,  ///< paid in one go
    };

    Kind kind = Kind::Other;
    /// What paying it takes (the igloo and the bridges gems, the camp coins).
    Resource::Type takes = Resource::Type::Gem;
    int paid = 0;
    int total = 0;      ///< 0 for what is not paid for
    int coinPrice = 0;  ///< a simple bridge's coins, besides its gems in `total`
    /// Nothing (more) to pay: built bridges and igloo, the camp's portal open.
    bool done = false;
    /// Answering the player now: taking payments, trading, mining, or (a finished igloo) its
    /// upgrade panel open.
    bool engaged = false;

    static FacilityInfo Of(const Facility& f);
    /// What every kind starts from: nothing paid, engaged as the facility's status says.
    static FacilityInfo Start(const Facility& f);
    /// A price paid in one go on the tap (its gems, or its coins when it takes only coins).
    static FacilityInfo AllAtOnce(const Facility& f, Kind kind);
    /// Where the player stands to use it: its interaction circle when shown, else its object.
    static engine::Vec3 AreaOf(const Facility& f);

    bool IsBridge() const {
        return kind == Kind::BrickBridge || kind == Kind::BoardBridge || kind == Kind::SimpleBridge;
    }
    bool IsCrystal() const { return kind == Kind::Crystal || kind == Kind::Thrower; }
    /// Still to pay (0 when done or priceless).
    int Outstanding() const { return !done && total > paid ? total - paid : 0; }
    /// paid / total in 0..1 (1 when there is no price).
    float Fraction() const;
};

}  // namespace game
