// PlayerActions: the player's dig and trade poses while it stands in a facility's area. It sits
// on the player object beside PlayerCTRL; the player's dig and trade areas are ActionStayCollision
// triggers listed in `layerActionsTmp`, and their hooks call SetDig / SetTrade, which read the
// trigger's colliderObject to find the facility the player stands in. The poses are visual:
// the facilities drive mining and trading themselves.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/core/OrderedMap.h"
#include "game/player/PlayerCTRL.h"
#include "game/support/ActionStayCollision.h"

namespace game {

class IdleEngine;

class PlayerActions : public engine::Component {
  public:
    /// One action and the area trigger that detects it.
    struct LayerActions {
        PlayerCTRL::Action action = PlayerCTRL::Action::Dig;
        engine::Handle<ActionStayCollision> trigger;
    };

    std::vector<LayerActions> layerActionsTmp;
    OrderedMap<PlayerCTRL::Action, engine::Handle<ActionStayCollision>> layerActions;  // built

    /// Builds layerActions; finds the player controller, its animator and the game manager.
    void Awake() override;
    /// Shovel shown and "Dig" on exactly when `canDig`, the facility may be operated and the
    /// carts are not full (asked only when the first two hold).
    void SetDig(bool canDig);
    /// "Trade" on and the words shown exactly when `canTrade` and the wallet can pay the
    /// ship's input; the wallet is asked either way.
    void SetTrade(bool canTrade);

    template <class B>
    static void Reflect(B& b) {
        b.Field("layerActionsTmp", &PlayerActions::layerActionsTmp);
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

template <>
struct engine::RecordTraits<game::PlayerActions::LayerActions> {
    static void Describe(RecordBuilder<game::PlayerActions::LayerActions>& b) {
        b.Field("action", &game::PlayerActions::LayerActions::action);
        b.Field("trigger", &game::PlayerActions::LayerActions::trigger);
    }
};
