// The shipped Level1 with the player: the arrival out of the portal, coins collected into the
// wallet by walking into them (and taken for good in this pass of the level), loose gems carried in
// the cart train, the trade (never the dig) pose at the ship, and mined gems flown into the last
// cart by the scene's CommitCollect hook.
#include "engine/anim/Animator.h"
#include "engine/data/AssetDatabase.h"
#include "game/facilities/Facility.h"
#include "game/persistence/SaveFile.h"
#include "game/resources/Resource.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;

class Level1PlayerTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::AssetDatabase::ResetForTests();  // the shipped assets
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
        Run(3);  // the portal opens, the player steps out, the portal closes
    }
    /// Puts the player at `at` (on the ground) and walks it forward for `seconds`.
    void WalkFrom(Vec3 at, float seconds) {
        at.y = Player().GetTransform().Position().y;
        Player().GetTransform().SetPosition(at);
        engine::Input::SetAxis("Vertical", 1);
        Run(seconds);
        engine::Input::SetAxis("Vertical", 0);
    }
};

TEST_F(Level1PlayerTest, TheArrivalEndsWithThePlayerShownAndThePortalHidden) {
    EXPECT_TRUE(Player().GetObject().ActiveInHierarchy());
    EXPECT_FALSE(Scene().Find("ArrivalPortal")->ActiveSelf());
    EXPECT_NEAR(Player().GetTransform().Position().x, 10 * 7.0f / 30, 0.1f)
        << "ten steps forward and right";
    EXPECT_TRUE(Player().footPrints->IsEnabled()) << "the level starts on snow";
}

TEST_F(Level1PlayerTest, WalkingIntoACoinCreditsItAfterItsFlight) {
    engine::Handle<engine::SceneObject> coin = Scene().Find("Collectables/Coin1");
    ASSERT_TRUE(coin);
    WalkFrom(Vec3(8, 0, -3), 0.4f);
    EXPECT_EQ(Id().resources[Resource::Type::Coin], 0) << "credited at the end of the flight";
    Run(1.2);
    EXPECT_EQ(Id().resources[Resource::Type::Coin], 1);
    EXPECT_FALSE(coin);
    EXPECT_EQ(Id().DashBoardLabel(Resource::Type::Coin)->text, "1");
}

// A coin or gem lying in the level is taken once per pass of the level: a restart (or the
// debug key's save and reload) finds it gone, the wallet as it was; one made in play (a coin a
// can throws) is not remembered, and without the save (the portal deletes it) all lie again.
TEST_F(Level1PlayerTest, ALooseCoinTakenStaysTakenAcrossRestarts) {
    const int coin1 = Scene().Find("Collectables/Coin1")->GetInstanceID();
    WalkFrom(Vec3(8, 0, -3), 0.4f);
    Run(1.2);
    ASSERT_EQ(Id().resources[Resource::Type::Coin], 1);
    engine::SceneObject* thrown =
        engine::Instantiate(Scene(), {"Coin", engine::AssetDatabase::FindTemplate("Coin")});
    thrown->GetTransform().SetPosition(Vec3(20, 0.3f, 20));
    const int thrownId = thrown->GetInstanceID();
    thrown->GetComponent<Resource>()->CollectMe();
    Run(1.2);
    ASSERT_EQ(Id().resources[Resource::Type::Coin], 2);

    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        Id().Save();
        const SaveFile::Loaded saved = SaveFile::Read();
        ASSERT_TRUE(saved.Ok());
        const int* taken = saved.data->bridgeProgress.Find(coin1);
        ASSERT_NE(taken, nullptr) << "kept by its instance id";
        EXPECT_EQ(*taken, 1);
        EXPECT_FALSE(saved.data->bridgeProgress.Contains(thrownId)) << "made in play";
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
        Run(1.5);  // the restored player stands where the coin lay
        EXPECT_EQ(Scene().Find("Collectables/Coin1"), nullptr) << "not there to take again";
        EXPECT_NE(Scene().Find("Collectables/Coin2"), nullptr) << "the others still lie";
        EXPECT_EQ(Id().resources[Resource::Type::Coin], 2);
    }

    std::filesystem::remove(SaveFile::Path());  // what the level change does
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
    EXPECT_NE(Scene().Find("Collectables/Coin1"), nullptr) << "a new pass lays it out again";
}

// A loose gem walked into is a gem like a mined one: credited and carried in the train, never a
// shard trailing the player uncounted (which floated on at its feet once the carts were spent).
TEST_F(Level1PlayerTest, ALooseGemWalkedIntoRidesInTheTrainAndCounts) {
    engine::SceneObject* gem = Scene().Find("Collectables/Gem1");
    Player().GetTransform().SetPosition(Vec3(-9, Player().GetTransform().Position().y, -9));
    std::vector<engine::SceneObject*> carts = {Player().AddCart(), Player().AddCart()};
    std::vector<Vec3> before;
    for (engine::SceneObject* c : carts) before.push_back(c->GetTransform().Position());

    WalkFrom(Vec3(-9, 0, -8), 0.4f);
    EXPECT_EQ(Id().resources[Resource::Type::Gem], 1) << "credited when picked up";
    Run(1.2);  // its flight into the last cart
    EXPECT_EQ(gem->GetComponentInParent<Cart>(), carts[1]->GetComponent<Cart>()) << "carried";
    EXPECT_FALSE(gem->ActiveSelf()) << "hidden, as carried gems are";
    EXPECT_EQ(Player().CarriedGems(), 1);
    EXPECT_EQ(Id().stacking->ChildCount(), 0) << "nothing trails outside the carts";
    EXPECT_EQ(Player().follower.Get(), carts[0]->GetComponent<FollowTrace>());

    // Clear of the igloo's pad, which would take the gem (and the emptied cart).
    WalkFrom(Vec3(5, 0, -8), 2);
    for (size_t i = 0; i < carts.size(); ++i)
        EXPECT_GT(glm::distance(carts[i]->GetTransform().Position(), before[i]), 3.0f)
            << "cart " << i << " followed the player";
    EXPECT_EQ(Player().CarriedGems(), 1);
}

// The player's dig area takes only crystal areas, its trade area only the ship's: standing at
// the operating ship it trades and never digs.
TEST_F(Level1PlayerTest, AtTheShipThePlayerTradesAndNeverDigs) {
    engine::Animator& anim = *Player().GetComponent<engine::Animator>();
    Id().resources[Resource::Type::Gem] = 100;
    Player().maxCart = 1000;  // room in the carts, so only the area can keep the dig pose off
    const Vec3 area = Scene().Find("CargoShip/Area")->GetTransform().Position();
    bool dug = false, traded = false;
    Player().GetTransform().SetPosition(Vec3(area.x, Player().GetTransform().Position().y, area.z));
    for (int f = 0; f < 90; ++f) {
        Frames(1);
        dug = dug || anim.GetBool("Dig") || Player().shovel->ActiveSelf();
        traded = traded || anim.GetBool("Trade");
    }
    EXPECT_TRUE(Scene().Find("CargoShip")->GetComponent<Facility>()->enableOperate);
    EXPECT_TRUE(traded);
    EXPECT_FALSE(dug);
}

TEST_F(Level1PlayerTest, AMinedGemFliesIntoTheLastCartThroughTheScenesHook) {
    engine::SceneObject* cart = Player().AddCart();
    engine::SceneObject* gem =
        engine::Instantiate(Scene(), Id().collectedGem, Vec3(3, 1, 3), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(gem, nullptr);
    PlayBezier::Of(Scene())->AddAnim(*gem, *cart, 3);
    Run(1.2);
    EXPECT_EQ(cart->GetComponent<Cart>()->GemCount(), 1);
    EXPECT_FALSE(gem->ActiveSelf());
    EXPECT_EQ(cart->GetComponent<Cart>()->ShownFill(), 0)
        << "full, shown by the first visual of one gem";
}

}  // namespace
}  // namespace game::test
