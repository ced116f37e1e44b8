// Facility_CrystalPieces: a mining crystal, the level's source of gems. Its model is a cluster
// of pieces (each a Resource under the model holder). Every operation tick starts a mining
// sequence that breaks pieces off the top one by one, 0.1 s apart: each is credited to the
// wallet at once, the cart train grows when the gems need another cart, and the piece flies
// into the last cart. Mine strength adds pieces to every operation; after `capacity` pieces
// the crystal is exhausted and respawns full after tRecycle seconds.
//
// The model's pieces are kept by the crystal (engine::ObjectKeeper): a piece whose life ends (a
// payment spends it from its cart) comes back hidden to the crystal, and a respawn puts kept
// pieces where the mined ones stood, as the template made them, in the same model. Only when
// too few came back is the model built afresh from its template.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ObjectKeeper.h"
#include "engine/core/Transform.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"

namespace game {

class Facility_CrystalPieces : public Facility, public engine::ObjectKeeper {
  public:
    /// Base creation step, then the sound holder.
    void Awake() override;
    /// The complete template must hold at least `capacity` pieces.
    void Validate(std::vector<std::string>& errors) const override;

    /// The highest direct child of `holder` (world y; the earlier child wins a tie), or
    /// nullptr when it has none.
    static engine::Transform* FindTipObject(const engine::Transform& holder);

    /// A mine: its pieces (gems) fly into the player's carts.
    FacilityProfile Profile() const override;

    /// A piece of its model whose life ended: kept, hidden, for the next respawn.
    bool TakeBack(engine::SceneObject& piece) override;
    /// Pieces kept for the next respawn (for tests and the state summary).
    int KeptPieces() const;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
    }

  protected:
    /// Refreshes the product counts with mine strength, then starts a mining sequence.
    void Operate() override;
    /// A fresh full model at every completion (at the shrunken scale on a respawn).
    void CompleteConstruction(bool respawn) override;

  private:
    // A piece of the complete model as its template made it, and the piece standing there.
    struct Slot {
        std::string name;
        engine::Vec3 position{0}, scale{1};
        engine::Quat rotation{1, 0, 0, 0};
        bool trigger = false;                    // its collider's
        bool kinematic = false, gravity = true;  // its body's
        int constraints = 0;
        engine::Handle<engine::SceneObject> piece;
    };
    /// Reads the slots of a model built afresh and becomes its pieces' keeper.
    void KeepPieces();
    /// Puts kept pieces where the mined ones stood; false (nothing changed) when too few
    /// came back or the model is not the one the slots were read from.
    bool Regrow();
    void PutBack(engine::SceneObject& piece, const Slot& slot, int index);

    std::vector<Slot> slots_;
    engine::Handle<engine::SceneObject> slotsOf_;  // the model the slots were read from
    std::vector<engine::Handle<engine::SceneObject>> kept_;

    engine::Routine MineCoroutine();
    // Breaks off the tip piece and sends it to the last cart; false when no piece is left.
    bool BreakOffPiece();
    void PlayMineSound();
    // The player's carts hold all they can (false without a player).
    bool Full() const;

    engine::Handle<AudioHolder> ah;
};

}  // namespace game
