// Spending carried gems from the end of the train, and the upgrade reactions (mining
// animation speed, level-up particles).
#include "engine/anim/Animator.h"
#include "game/resources/Resource.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

class SpendTest : public PlayerFixture {
  protected:
    /// A train whose carts hold `gems` in train order (capacity raised to fit).
    void Train(std::vector<int> gems) {
        Player().cartCapacity = 10;
        for (size_t i = 0; i < gems.size(); ++i) {
            Player().AddCart();
            Fill(static_cast<int>(i), gems[i]);
        }
        Player().UpdateCart();
    }
    std::vector<int> GemsPerCart() {
        std::vector<int> out;
        for (engine::Transform* c : Carts().Children())
            out.push_back(c->GetObject().GetComponent<Cart>()->GemCount());
        return out;
    }
    /// Starts the spend sequence on the game manager, as a paying facility starts it on itself.
    void Spend(int m) { Id().StartCoroutine(Player().SpendCoroutine(m, false)); }
};

TEST_F(SpendTest, GemsLeaveFromTheEndOfTheTrainAndEmptiedCartsGo) {
    struct Case {
        std::vector<int> train;
        int spend;
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {{5, 5, 2}, 3, {5, 4}},     // the last cart goes, the middle one loses its last gem
        {{5, 5, 2}, 12, {}},        // exactly what is carried: the whole train goes
        {{5, 5, 2}, 50, {}},        // more than carried: everything carried goes
        {{5, 0, 2}, 1, {5, 1}},     // a cart that had none goes too
        {{5, 5, 2}, 0, {5, 5, 2}},  // nothing owed: no pass, nothing destroyed
        {{5, 5, 2}, -4, {5, 5, 2}}, {{}, 3, {}},  // an empty train: only the refresh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spend " << c.spend);
        Load();
        Train(c.train);
        Spend(c.spend);
        Frames(1);
        EXPECT_EQ(GemsPerCart(), c.left);
    }
}

TEST_F(SpendTest, TheFillsAreRefreshedOneFrameLater) {
    Load();
    Train({10, 10});
    ASSERT_EQ(CartAt(1).ShownFill(), 2);
    Spend(7);  // cart 1 keeps 3 of 10: level 0
    EXPECT_EQ(CartAt(1).ShownFill(), 2) << "the removal is at once, the refresh is not";
    Frames(2);
    EXPECT_EQ(CartAt(1).GemCount(), 3);
    EXPECT_EQ(CartAt(1).ShownFill(), 0);
}

TEST_F(SpendTest, TwoPaymentsInOneFrameTakeDifferentGems) {
    Load();
    Train({5, 5, 2});
    Spend(3);
    Spend(3);  // same frame: the first payment's gems are still there until the frame ends
    Frames(1);
    EXPECT_EQ(GemsPerCart(), std::vector<int>({5, 1}));
    EXPECT_EQ(Player().CarriedGems(), 6) << "12 carried, 6 paid";
}

TEST_F(SpendTest, ANewTrainAfterSpendingEverythingHangsOnThePlayer) {
    Load();
    Train({2, 2});
    Spend(4);
    Frames(1);
    ASSERT_EQ(Player().CartCount(), 0);
    engine::SceneObject* fresh = Player().AddCart();
    EXPECT_EQ(Player().follower.Get(), fresh->GetComponent<FollowTrace>());
}

TEST_F(SpendTest, ACartAddedInTheFrameOfAnEmptyingSpendHangsOnThePlayer) {
    Load();
    Train({1});
    engine::SceneObject* dying = &Carts().GetChild(0)->GetObject();
    dying->GetTransform().SetPosition(engine::Vec3(5, 0, 5));
    Spend(1);  // the cart goes at the end of this frame
    EXPECT_EQ(Player().CartCount(), 0) << "a cart being destroyed is no longer counted";
    engine::SceneObject* fresh = Player().AddCart();
    EXPECT_EQ(Player().CartCount(), 1);
    EXPECT_EQ(Player().follower.Get(), fresh->GetComponent<FollowTrace>());
    EXPECT_EQ(dying->GetComponent<FollowTrace>()->follower.Get(), nullptr);
    EXPECT_NEAR(glm::distance(fresh->GetTransform().Position(), engine::Vec3(0, 0, -1.2f)), 0,
                1e-4f)
        << "placed behind the player, not behind the dying cart";
    Frames(1);
    ASSERT_EQ(Carts().ChildCount(), 1);
    EXPECT_EQ(Carts().GetChild(0), &fresh->GetTransform());
}

TEST_F(SpendTest, WhatFollowedADroppedCartFollowsTheOneBeforeIt) {
    Load();
    Train({2, 1, 0});
    engine::SceneObject* stacked = engine::Instantiate(
        Scene(), {"StackCoin", engine::AssetDatabase::FindTemplate("StackCoin")});
    stacked->GetComponent<Resource>()->CollectMe();
    ASSERT_EQ(CartAt(2).GetComponent<FollowTrace>()->follower.Get(),
              stacked->GetComponent<FollowTrace>())
        << "stacked behind the last cart";
    Spend(1);
    EXPECT_EQ(CartAt(0).GetComponent<FollowTrace>()->follower.Get(),
              stacked->GetComponent<FollowTrace>())
        << "the two emptied carts go; the stacked coin hangs on the one that stays";
    const engine::Vec3 before = stacked->GetTransform().Position();
    engine::Input::SetAxis("Vertical", 1);
    Frames(15);
    EXPECT_GT(stacked->GetTransform().Position().z, before.z) << "and keeps following";
}

// The wallet counts a mined piece from the moment it breaks off; what the carts carry and what
// flies to them together match it. A payment keeps that so: a cart a piece flies to stays, and
// what the carts cannot give is taken from the pieces in the air.
TEST_F(SpendTest, PiecesInTheAirCountAsCarried) {
    struct Case {
        const char* what;
        std::vector<int> train;
        int flying;  // pieces flying to the last cart
        int spend;
        std::vector<int> left;  // after the flights land
    };
    const std::vector<Case> cases = {
        {"the emptied cart a piece flies to stays", {2, 0}, 1, 2, {1}},
        {"the emptied last cart waits for its piece", {3, 1}, 1, 1, {3, 1}},
        {"more than the carts hold takes pieces in the air", {1}, 2, 2, {1}},
        {"everything, the pieces in the air too", {2}, 2, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        Train(c.train);
        for (int k = 0; k < c.flying; ++k) {
            engine::SceneObject* piece =
                engine::Instantiate(Scene(), {"Gem", engine::AssetDatabase::FindTemplate("Gem")});
            Flights().AddAnim(*piece, Player().LastCart()->GetObject(), 3);
        }
        Spend(c.spend);
        Run(1.2);
        EXPECT_TRUE(Flights().Flights().empty());
        EXPECT_EQ(GemsPerCart(), c.left);
    }
}

TEST_F(SpendTest, MineSpeedIsRelativeToTheCreationValueAndLevelUpRestartsTheParticles) {
    Load();
    PlayerCTRL& p = Player();
    auto* anim = p.GetComponent<engine::Animator>();
    p.UpdateMineSpeed(1.2f);
    p.UpdateMineSpeed(1.2f);
    EXPECT_FLOAT_EQ(anim->GetFloat("MineSpeed"), 1.2f) << "never compounded";
    p.UpdateMineSpeed(1.3f);
    EXPECT_FLOAT_EQ(anim->GetFloat("MineSpeed"), 1.3f);

    p.LevelUp();
    p.LevelUp();
    for (engine::ParticleSystem* ps : {p.healBig.Get(), p.healOnce.Get()}) {
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_EQ(ps->PlayCount(), 2);
    }
}

}  // namespace
}  // namespace game::test
