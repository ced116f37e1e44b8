// PlayerActions: the player's dig and trade poses while it stands in a facility's area. It sits
// on the player object beside PlayerCTRL; the player's dig and trade areas are the
// ActionStayCollision triggers of PlayerCTRL.layerActions, and their hooks call SetDig /
// SetTrade, which read the trigger's colliderObject to find the facility the player stands in. The
// poses are visual: the facilities drive mining and trading themselves. The areas tell the
// facilities apart by layer: crystal areas and trade areas each have a layer of their own.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/player/PlayerCTRL.h"
#include "game/support/ActionStayCollision.h"

namespace game {

class IdleEngine;

class PlayerActions : public engine::Component {
  public:
    /// Finds the player controller on this object (whose layerActions name the dig and trade
    /// areas), its animator and the game manager.
    void Awake() override;
    /// Shovel shown and "Dig" on exactly when `canDig`, the facility may be operated and the
    /// carts are not full (asked only when the first two hold).
    void SetDig(bool canDig);
    /// "Trade" on and the words shown exactly when `canTrade` and the wallet can pay the
    /// ship's input; the wallet is asked either way.
    void SetTrade(bool canTrade);
    /// The dig area must accept the areas of crystals and nothing else of a facility, the
    /// trade area those of cargo ships and nothing else: SetDig takes any facility it finds
    /// for a crystal, SetTrade any ship for the ship. Crystal and trade areas therefore stand
    /// on layers of their own.
    void ValidateSceneLinks(std::vector<std::string>& errors) const override;

    template <class B>
    static void Reflect(B& b) {
        b.Method("SetDig", &PlayerActions::SetDig);
        b.Method("SetTrade", &PlayerActions::SetTrade);
    }

  private:
    engine::SceneObject* AreaObject(PlayerCTRL::Action a) const;

    engine::Handle<PlayerCTRL> player;
    engine::Handle<engine::Animator> anim;
    engine::Handle<IdleEngine> id;
};

}  // namespace game
