// Mining and throwing crystals on the mine fixture scene: a player with a cart template, the
// flights (bound to CommitCollect), a mining crystal of twelve stacked pieces (the top two at
// one height) and a throwing crystal.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/animation/PlayBezier.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_Crystal.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/facilities/PlayerActions.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"
#include "game/support/ActionStayCollision.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {
namespace {

using ::testing::HasSubstr;
using Status = Facility::Status;
using Type = Resource::Type;

// Shared set-up for tests that mine by the clock. Entering and leaving the crystal's area is done
// by calling its holder directly, so nobody has to walk and the first tick comes a full second
// after Enter(). Run times in the tests are chosen to stop just after or between ticks.
class MiningTest : public FacilityScene {
  protected:
    MiningTest() : FacilityScene("Mine") {}
    void SetUp() override {
        FacilityScene::SetUp();
        Frames(12);  // a fresh level: the player steps out of the arrival portal first
        // Placed only after the arrival frames, since stepping out of the portal moves the player.
        Player().GetTransform().SetPosition(engine::Vec3(0));
        // Arrival may log, play or vibrate; emptying the three records lets the tests expect exact
        // counts from zero.
        engine::Log::Clear();
        engine::AudioDevice::Headless().Clear();
        engine::Haptics::Headless().Clear();
    }
    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(); }
    Facility_CrystalPieces& Crystal() { return Get<Facility_CrystalPieces>("Crystal"); }
    // Looks the holder up on each call, so the count stays right after a respawn has given the
    // crystal a new model.
    int Pieces() { return Crystal().objHolder->GetTransform().ChildCount(); }
    // Adds up the plays of mine_0 to mine_7, so a test need not know which of the eight sounds was
    // chosen.
    static int MineSounds() {
        int n = 0;
        for (int i = 0; i < 8; ++i) n += Played("mine_" + std::to_string(i));
        return n;
    }
    // Gems that have landed in the carts. The wallet runs ahead of this by the pieces still in
    // flight.
    int CarriedGems() { return Player().CarriedGems(); }
    void Enter() { Get<FacilityHolder>("Crystal/Area").TapParent(); }
    void Leave() { Get<FacilityHolder>("Crystal/Area").TapStopParent(); }
};

TEST_F(MiningTest, OnePiecePerOperationWithOneImpactAndOneSound) {
    Enter();
    Run(1.05);
    EXPECT_EQ(Wallet(Type::Gem), 1) << "credited when it breaks off";
    EXPECT_EQ(Pieces(), 11);
    EXPECT_EQ(Player().CartCount(), 1) << "the first gem needs a cart";
    EXPECT_EQ(Felt("impact Medium"), 1);
    EXPECT_EQ(MineSounds(), 1);
    // This ends at 2.15 s: the second piece broke off at 2 s and is still flying, so the wallet
    // holds 2 while the carts carry 1.
    Run(1.1);
    EXPECT_EQ(CarriedGems(), 1) << "the flight put the first piece into the cart";
    EXPECT_EQ(Wallet(Type::Gem), 2);
    EXPECT_EQ(Felt("impact Medium"), 2);
}

// An operation takes mineStrength + 1 pieces. With 2 they break off at about 1.0, 1.1 and 1.2 s,
// and the impact and sound belong to the operation, not to the piece.
TEST_F(MiningTest, MineStrengthAddsPiecesATenthOfASecondApartUnderOneImpact) {
    Id().mineStrength = 2;
    Enter();
    Run(1.0);
    EXPECT_EQ(Wallet(Type::Gem), 1);
    Run(0.1);
    EXPECT_EQ(Wallet(Type::Gem), 2);
    Run(0.1);
    EXPECT_EQ(Wallet(Type::Gem), 3);
    // Stops at 1.5 s, well before the next tick at 2 s, so a fourth piece could only come from the
    // same operation.
    Run(0.3);
    EXPECT_EQ(Wallet(Type::Gem), 3) << "three pieces, then the next operation";
    EXPECT_EQ(Felt("impact Medium"), 1);
    EXPECT_EQ(MineSounds(), 1);
}

// Carts are counted from gems credited, not landed: 4 gems need 2 carts and 7 need 3, although the
// latest pieces are still in the air when this is checked.
TEST_F(MiningTest, TheTrainGrowsBeforeThePieceFlies) {
    Id().mineStrength = 6;  // seven pieces in one operation
    Enter();
    Run(1.0 + 0.35);  // four pieces broken off
    EXPECT_EQ(Wallet(Type::Gem), 4);
    EXPECT_EQ(Player().CartCount(), 2) << "three gems fill the first cart; the fourth adds one";
    Run(0.3);
    EXPECT_EQ(Wallet(Type::Gem), 7);
    EXPECT_EQ(Player().CartCount(), 3) << "at least one cart per three gems, rounded up";
    // Leaving at 1.65 s prevents the tick at 2 s, so just the seven pieces of this operation are
    // left to land.
    Leave();
    Run(1.5);
    EXPECT_EQ(CarriedGems(), 7);
}

// The tip is the highest piece, and child order decides a tie: P10 goes before P11, which is then
// the tip.
TEST_F(MiningTest, OfTwoEquallyHighPiecesTheEarlierChildGoesFirst) {
    engine::Transform& holder = Crystal().objHolder->GetTransform();
    EXPECT_EQ(Facility_CrystalPieces::FindTipObject(holder)->GetObject().name, "P10");
    Enter();
    Run(1.05);
    EXPECT_EQ(Facility_CrystalPieces::FindTipObject(holder)->GetObject().name, "P11");
    EXPECT_EQ(holder.Find("P10"), nullptr);
}

// Fullness is judged by the wallet, so setting it to 7 is enough without loading any carts. Two
// pieces, at 1.0 and 1.1 s, bring it to 9 and cut short an operation that could have taken five.
TEST_F(MiningTest, AFullTrainStopsMiningAndTheCrystalKeepsItsPieces) {
    Id().mineStrength = 4;
    Id().resources[Type::Gem] = 7;  // full at 3 carts x 3 gems
    Enter();
    Run(1.0 + 0.15);
    EXPECT_EQ(Wallet(Type::Gem), 9);
    EXPECT_TRUE(Player().IsFull());
    // Covers the ticks at 2 and 3 s, both of which must leave wallet, pieces and haptics alone.
    Run(2.0);
    EXPECT_EQ(Wallet(Type::Gem), 9) << "no piece while full";
    EXPECT_EQ(Pieces(), 10);
    EXPECT_EQ(Felt("impact Medium"), 1) << "a tick while full ends before its impact";
}

TEST_F(MiningTest, ExhaustionShrinksAndRespawnsFullWithoutMiningUntilTheNextTap) {
    // Ten carts of three gems hold 30, so a full train cannot end the operation before the crystal
    // is exhausted.
    Player().maxCart = 10;
    Id().mineStrength = 9;  // ten pieces: the whole capacity in one operation
    Enter();
    engine::Transform* holder = &Crystal().objHolder->GetTransform();
    Run(1.0 + 0.95);
    EXPECT_EQ(Wallet(Type::Gem), 10);
    EXPECT_EQ(Crystal().GetStatus(), Status::Completed)
        << "the tenth piece exhausts 0.1 s after it broke";
    Run(0.1);
    EXPECT_EQ(Crystal().GetStatus(), Status::Abandoned);
    EXPECT_FALSE(Crystal().enableOperate);
    // The tick at 2 s came while the first sequence waited after its tenth piece: that
    // overlapping sequence may take one piece more.
    const int mined = Wallet(Type::Gem);
    EXPECT_LE(mined, 11);
    // Reaches 3.15 s, past the one-second shrink that began at about 2 s.
    Run(1.1);
    EXPECT_NEAR(holder->LocalScale().x, 0.25f, 1e-4);
    // Reaches 7.15 s, just past the respawn five seconds after exhaustion.
    Run(4.0);
    EXPECT_EQ(Crystal().GetStatus(), Status::Completed);
    EXPECT_EQ(Crystal().Remain(), 10);
    EXPECT_EQ(Pieces(), 12) << "a fresh full set of pieces";
    Run(1.1);
    // The holder is read again here because the respawn brought a fresh set of pieces, so the
    // pointer taken before exhaustion may no longer be the current model.
    EXPECT_NEAR(Crystal().objHolder->GetTransform().LocalScale().x, 1.0f, 1e-4) << "grown back";
    Run(2.0);
    EXPECT_EQ(Wallet(Type::Gem), mined) << "no mining until the player enters again";
    Leave();
    Enter();
    Run(1.05);
    EXPECT_GT(Wallet(Type::Gem), mined);
}

// The mined pieces a payment spends come back to the crystal, which grows its model again from
// them: the same pieces in their slots, as a fresh model would hold them, and mining goes on as
// before. With too few back, the model is built afresh.
TEST_F(MiningTest, ARespawnPutsSpentPiecesBackAsTheTemplateMadeThem) {
    struct Piece {
        std::string name;
        engine::Vec3 position, scale;
        engine::Quat rotation;
        bool trigger, kinematic;
        bool operator==(const Piece&) const = default;
    };
    auto model = [&] {
        std::vector<Piece> out;
        for (engine::Transform* t : Crystal().objHolder->GetTransform().Children()) {
            const auto* c = t->GetObject().GetComponent<engine::Collider>();
            const auto* b = t->GetObject().GetComponent<engine::Rigidbody>();
            out.push_back({t->GetObject().name, t->LocalPosition(), t->LocalScale(),
                           t->LocalRotation(), c && c->isTrigger, b && b->isKinematic});
        }
        return out;
    };
    const std::vector<Piece> fresh = model();
    engine::SceneObject* holder = Crystal().objHolder.Get();
    Player().maxCart = 10;
    Id().mineStrength = 9;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int gems = Wallet(Type::Gem);
        Enter();
        Run(2.1);
        Leave();
        ASSERT_EQ(Crystal().GetStatus(), Status::Abandoned);
        const int mined = Wallet(Type::Gem) - gems;
        Run(1.5);  // in the carts
        ASSERT_EQ(CarriedGems(), mined);
        Id().resources[Type::Gem] -= mined;  // a payment: the wallet, then the carts
        Id().StartCoroutine(Player().SpendCoroutine(mined, false));
        Run(0.1);
        EXPECT_EQ(Crystal().KeptPieces(), mined) << "spent pieces came back";
        Run(4.0);
        ASSERT_EQ(Crystal().GetStatus(), Status::Completed);
        EXPECT_EQ(Crystal().objHolder.Get(), holder) << "the same model, grown again";
        EXPECT_EQ(Crystal().KeptPieces(), 0);
        EXPECT_EQ(model(), fresh);
        Run(1.1);
        EXPECT_NEAR(holder->GetTransform().LocalScale().x, 1.0f, 1e-4) << "grown back";
    }
    // Mined again, the reused pieces break off, fly and land as the first ones did.
    Enter();
    Run(1.05);
    EXPECT_EQ(Pieces(), 11);
    Run(1.6);
    EXPECT_GE(CarriedGems(), 1);

    // Nothing spent this time: the next respawn builds a fresh model.
    Run(2.0);
    Leave();
    ASSERT_EQ(Crystal().GetStatus(), Status::Abandoned);
    Run(5.0);
    ASSERT_EQ(Crystal().GetStatus(), Status::Completed);
    EXPECT_NE(Crystal().objHolder.Get(), holder);
    EXPECT_EQ(model(), fresh);
}

// The first sequence takes five pieces from 1.0 to 1.4 s. From 1.5 s two sequences draw from one
// pile: 7 pieces are gone at 1.5 s, 9 at 1.6 s, and the next step takes the tenth and perhaps an
// eleventh.
TEST_F(MiningTest, OverlappingSequencesShareTheTipAndNeverTakeAPieceTwice) {
    Player().maxCart = 20;
    Crystal().tInterval = 0.5f;
    Id().mineStrength = 9;  // each sequence lasts a second, a new one starts every half second
    Enter();
    Run(0.5);  // countdown from the full second set at completion... (first tick at 1 s)
    Run(1.0 + 0.45);
    // Two sequences ran side by side from 1.5 s on; ten pieces exhaust the crystal and the
    // overlapping sequence may take one more.
    Run(0.2);
    EXPECT_EQ(Crystal().GetStatus(), Status::Abandoned);
    const int gems = Wallet(Type::Gem);
    EXPECT_GE(gems, 10);
    EXPECT_LE(gems, 11);
    EXPECT_EQ(Pieces(), 12 - gems) << "every credited gem is one piece gone";
    // An eleventh piece takes the remaining count below zero, to -1, so code reading it cannot
    // rely on exactly 0.
    EXPECT_LE(Crystal().Remain(), 0);
    Run(3.0);
    EXPECT_EQ(CarriedGems(), gems) << "every piece landed in a cart once";
    Run(3.0);
    EXPECT_EQ(Crystal().Remain(), 10) << "the respawn resets it";
}

TEST_F(MiningTest, ASequenceWithNoPieceLeftEndsWithOneLine) {
    engine::Transform& holder = Crystal().objHolder->GetTransform();
    while (holder.ChildCount() > 1) holder.GetChild(0)->SetParent(nullptr, true);
    // Asks for three pieces where one is left: the first is taken at 1.0 s, and the next step
    // finds none and must end the sequence instead of logging again at 1.2 s.
    Id().mineStrength = 2;
    Enter();
    Run(1.3);
    EXPECT_EQ(Wallet(Type::Gem), 1);
    int lines = 0;
    for (auto& l : engine::Log::Lines()) lines += l.find("no piece left") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The height never drops below 3 here. The values fit the larger of 3 and sqrt(8d): d = 9/8 gives
// exactly 3, and d = 2 gives 4.
TEST_F(MiningTest, ArcHeight) {
    EXPECT_FLOAT_EQ(PlayerCTRL::ArcHeight(0), 3);
    EXPECT_FLOAT_EQ(PlayerCTRL::ArcHeight(9.0f / 8), 3);
    EXPECT_FLOAT_EQ(PlayerCTRL::ArcHeight(2), 4);
}

// Capacity counts what may be mined before exhaustion, so a model needs at least that many pieces.
// The Mine crystal has 12 for a capacity of 10, which also leaves room for an overlapping
// sequence's extra piece.
TEST_F(MiningTest, ACompleteModelWithFewerPiecesThanCapacityIsALoadError) {
    const auto errors = LoadErrors("BadCrystal");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("object \"Crystal\", Facility_CrystalPieces: "));
    EXPECT_THAT(errors[0], HasSubstr("holds 3 pieces, fewer than capacity 10"));
}

// --- Throwing crystal
// -----------------------------------------------------------------------------

TEST_F(MiningTest, ThrowingCrystalThrowsEveryProductAndUsesOneUnitPerOperation) {
    Facility_Crystal& thrower = Get<Facility_Crystal>("Thrower");
    Id().mineStrength = 5;  // does not act on throwing
    thrower.Tap();
    auto thrown = [&] { return Scene().FindObjectsOfType<Resource>().size(); };
    // The scene may already hold other resources, so the checks compare against this count. No
    // time has passed since the tap, so nothing has been thrown yet.
    const size_t before = thrown();
    Run(1.05);
    EXPECT_EQ(thrown() - before, 3u);
    // Operations at 1, 2 and 3 s throw three products each, nine in all, but use up one unit each.
    Run(2.0);
    EXPECT_EQ(thrown() - before, 9u);
    EXPECT_EQ(thrower.GetStatus(), Status::Abandoned) << "the third operation exhausts it";
}

TEST_F(MiningTest, AutoCollectLeansTowardThePlayer) {
    Id().autoCollect = true;
    Facility_Crystal& thrower = Get<Facility_Crystal>("Thrower");
    Player().GetTransform().SetPosition(engine::Vec3(10, 0, 0));  // due east of the crystal at x -5
    // Angles are compass bearings seen from the first point: +z is 0 and +x is 90. Due south comes
    // out as -180 rather than 180, and a target straight above gives 0.
    EXPECT_FLOAT_EQ(Facility_Crystal::CompassAngle(engine::Vec3(-5, 0, 0), engine::Vec3(10, 0, 0)),
                    90);
    EXPECT_FLOAT_EQ(Facility_Crystal::CompassAngle(engine::Vec3(0), engine::Vec3(0, 0, -1)), -180);
    EXPECT_FLOAT_EQ(Facility_Crystal::CompassAngle(engine::Vec3(0), engine::Vec3(0, 5, 0)), 0);
    // The throw tilts 10 degrees from vertical toward the bearing, so for 90 it is about (0.17,
    // 0.98, 0).
    const engine::Vec3 d = Facility_Crystal::ThrowDirection(90);
    EXPECT_NEAR(d.x, std::sin(glm::radians(10.0f)), 1e-5);
    EXPECT_NEAR(d.y, std::cos(glm::radians(10.0f)), 1e-5);
    EXPECT_NEAR(d.z, 0, 1e-5);

    thrower.Tap();
    Run(1.05);
    std::vector<engine::Rigidbody*> bodies;
    for (Resource* r : Scene().FindObjectsOfType<Resource>())
        if (r->GetObject().name.rfind("Nugget", 0) == 0)
            if (auto* b = r->GetComponent<engine::Rigidbody>()) bodies.push_back(b);
    ASSERT_EQ(bodies.size(), 2u);
    for (auto* b : bodies) {
        EXPECT_GT(b->velocity.x, 0) << "leaning east";
        EXPECT_NEAR(b->velocity.z, 0, 1e-3);
    }
    const int coins = Wallet(Type::Coin);
    Run(2.1);
    // The player stays 15 units away, so coins can only arrive by collecting themselves. Later
    // operations throw more, hence no exact number.
    EXPECT_GT(Wallet(Type::Coin), coins) << "they collected themselves";
}

// A thrower that collects what it throws by itself (the coin can: its coins fly into the counter
// from where they landed), auto-collect off: what it throws lies a while, then goes by itself.
TEST_F(MiningTest, AThrowerThatCollectsItsThrowsDoesSoThatLongAfterEachThrow) {
    Facility_Crystal& thrower = Get<Facility_Crystal>("Thrower");
    ASSERT_FALSE(Id().autoCollect);
    thrower.collectAfter = 1.5f;
    thrower.Tap();
    Run(1.05);  // one throw: two nuggets of 2 coins
    thrower.TapStop();
    const int coins = Wallet(Type::Coin);
    Run(1.2);
    EXPECT_EQ(Wallet(Type::Coin), coins) << "they lie where they fell";
    Run(0.6);
    EXPECT_EQ(Wallet(Type::Coin), coins + 4) << "then they went by themselves";
    for (Resource* r : Scene().FindObjectsOfType<Resource>())
        EXPECT_NE(r->GetObject().name.rfind("Nugget", 0), 0u) << "none left on the ground";
}

}  // namespace
}  // namespace game::test

// --- Dig and trade poses
// --------------------------------------------------------------------------

namespace game::test {
namespace {

class ActionsTest : public MiningTest {
  protected:
    PlayerActions& Actions() { return *Player().GetComponent<PlayerActions>(); }
    engine::Animator& Anim() { return *Player().GetComponent<engine::Animator>(); }
    // Sets the contact by hand instead of through physics. The tests here run no frames
    // afterwards, so the value stays as set.
    void StandIn(const char* trigger, const char* area) {
        Get<ActionStayCollision>(std::string("Player/") + trigger).colliderObject = &Obj(area);
    }
};

// SetDig(true) is a request judged anew on each call, so it has to be repeated after every change
// of state before the pose follows.
TEST_F(ActionsTest, DigPoseOnlyAtAnOperatingFacilityWithRoomInTheCarts) {
    StandIn("DigArea", "Crystal/Area");
    Actions().SetDig(true);
    EXPECT_FALSE(Anim().GetBool("Dig")) << "not operating yet";
    EXPECT_FALSE(Obj("Player/Shovel").ActiveSelf());
    Enter();
    Actions().SetDig(true);
    EXPECT_TRUE(Anim().GetBool("Dig"));
    EXPECT_TRUE(Obj("Player/Shovel").ActiveSelf());
    Id().resources[Type::Gem] = 9;  // full
    Actions().SetDig(true);
    EXPECT_FALSE(Anim().GetBool("Dig"));
    Id().resources[Type::Gem] = 0;
    Actions().SetDig(false);
    EXPECT_FALSE(Obj("Player/Shovel").ActiveSelf());
}

// The ship takes ten gems: 9 is refused and 10 accepted. Asking for the pose spends nothing.
TEST_F(ActionsTest, TradePoseNeedsTheShipsInput) {
    StandIn("TradeArea", "Ship/Area");
    Id().resources[Type::Gem] = 9;
    Actions().SetTrade(true);
    EXPECT_FALSE(Anim().GetBool("Trade"));
    EXPECT_FALSE(Obj("Player/Words").ActiveSelf());
    Id().resources[Type::Gem] = 10;
    Actions().SetTrade(true);
    EXPECT_TRUE(Anim().GetBool("Trade"));
    EXPECT_TRUE(Obj("Player/Words").ActiveSelf());
    Actions().SetTrade(false);
    EXPECT_FALSE(Anim().GetBool("Trade"));
    EXPECT_FALSE(Obj("Player/Words").ActiveSelf());
    EXPECT_EQ(Wallet(Type::Gem), 10) << "only a test of the wallet";
}

}  // namespace
}  // namespace game::test
