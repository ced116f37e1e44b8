// Paying while a mined piece is in the air, on the payers fixture scene (a player with carts of
// two gems, the flights, and every payer of gems: the cargo ship, the igloo, the brick and board
// bridges and the one-go bridge, each taking two gems). The wallet counts a piece from the moment
// it breaks off; once the flights have landed the carts must carry exactly what the wallet holds.
#include "engine/data/Instantiate.h"
#include "game/animation/PlayBezier.h"
#include "game/facilities/FacilityHolder.h"
#include "game/player/PlayerCTRL.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {
namespace {

using Type = Resource::Type;

class PaymentsInFlightTest : public FacilityLevel {
  protected:
    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(); }
    const std::vector<BezierComponentClass>& Flying() {
        return Scene().FindObjectOfType<PlayBezier>()->Flights();
    }
    /// A mined piece on its way, sent the way mining sends it: credited now, the train grown,
    /// flying to the last cart.
    void Launch() {
        engine::SceneObject* piece =
            engine::Instantiate(Scene(), {"Piece", engine::AssetDatabase::FindTemplate("Piece")});
        piece->GetTransform().SetPosition(engine::Vec3(0, 1, 5));
        piece->GetComponent<Resource>()->TakeIntoTrain(&Player());
    }
};

TEST_F(PaymentsInFlightTest, OnceTheFlightsLandTheCartsCarryWhatTheWalletHolds) {
    struct Arrangement {
        const char* what;
        int carried;  // gems already in the carts
        int flying;   // pieces in the air when the payer takes two
    };
    const Arrangement arrangements[] = {
        {"the payment empties the cart a piece flies to", 2, 1},
        {"the payment takes a piece still in the air", 1, 1},
        {"the emptied last cart waits for its piece", 3, 1},
    };
    const char* payers[] = {"Ship/Area", "Igloo/Area", "BrickBridge/Circle", "BoardBridge/Area",
                            "SimpleBridge/Area"};
    for (const char* payer : payers)
        for (const Arrangement& a : arrangements) {
            SCOPED_TRACE(std::string(payer) + ": " + a.what);
            Load("Payers");
            Frames(12);  // a fresh level: the player steps out first
            for (int k = 0; k < a.carried; ++k) Launch();
            Run(1.1);
            ASSERT_EQ(Player().CarriedGems(), a.carried);
            for (int k = 0; k < a.flying; ++k) Launch();
            const int before = Wallet(Type::Gem);

            // One payment: the area is left once the wallet paid. The carts give up the gems
            // then or a moment later (the ship after its coin's flight), with a piece in the air.
            FacilityHolder& holder = Get<FacilityHolder>(payer);
            int carried = Player().CarriedGems();
            bool flying = !Flying().empty(), spentInFlight = false;
            auto look = [&] {
                const int now = Player().CarriedGems();
                spentInFlight = spentInFlight || (now < carried && flying);
                carried = now;
                flying = !Flying().empty();
            };
            holder.TapParent();
            look();  // a one-go payer pays on the tap itself
            for (int f = 0; f < 40; ++f) {
                Frames(1);
                if (Wallet(Type::Gem) < before) holder.TapStopParent();
                look();
            }
            EXPECT_EQ(Wallet(Type::Gem), before - 2) << "the payer took its two gems";
            EXPECT_TRUE(spentInFlight) << "the train paid while a piece flew";
            Run(1.5);
            EXPECT_TRUE(Flying().empty());
            EXPECT_EQ(Player().CarriedGems(), Wallet(Type::Gem));
        }
}

}  // namespace
}  // namespace game::test
