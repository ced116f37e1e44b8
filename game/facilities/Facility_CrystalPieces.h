// Facility_CrystalPieces: a mining crystal, the level's source of gems. Its model is a cluster
// of pieces (each a Resource under the model holder). Every operation tick starts a mining
// sequence that breaks pieces off the top one by one, 0.1 s apart: each is credited to the
// wallet at once, the cart train grows when the gems need another cart, and the piece flies
// into the last cart. Mine strength adds pieces to every operation; after `capacity` pieces
// the crystal is exhausted and respawns full after tRecycle seconds.
#pragma once

#include "engine/core/Transform.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"

namespace game {

class Facility_CrystalPieces : public Facility {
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
    engine::Routine MineCoroutine();
    // Breaks off the tip piece and sends it to the last cart; false when no piece is left.
    bool BreakOffPiece();
    void PlayMineSound();
    // The player's carts hold all they can (false without a player).
    bool Full() const;

    engine::Handle<AudioHolder> ah;
};

}  // namespace game
