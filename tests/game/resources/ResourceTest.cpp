// Collecting resources: the dashboard flight and its credit, stacking behind the player, a
// loose gem riding into the carts, and a method left unset that collects nothing.
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/resources/Resource.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;
using Type = Resource::Type;

class ResourceTest : public PlayerFixture {
  protected:
    // Makes an object from the template of the same name and moves it to `at`. The scene holds the
    // object, so the reference is good only until a collect destroys it; a test that outlives its
    // object keeps a Handle instead, as the dashboard coin test does.
    engine::SceneObject& Spawn(const std::string& name, Vec3 at) {
        engine::SceneObject* o =
            engine::Instantiate(Scene(), {name, engine::AssetDatabase::FindTemplate(name)});
        o->GetTransform().SetPosition(at);
        return *o;
    }
    // Looked up by path on each call, so it gives null as soon as the icon has left the canvas and
    // no test holds a stale pointer to it.
    engine::SceneObject* Icon() { return Scene().Find("Canvas/CoinIcon"); }
};

TEST_F(ResourceTest, ADashboardCoinFliesToItsEntryAndIsCreditedOnceAtTheEnd) {
    Load();
    // A Handle, not a reference: the coin is destroyed when its flight ends, and the handle then
    // tests false, which a check at the end relies on.
    engine::Handle<engine::SceneObject> coin = &Spawn("Coin", Vec3(1, 0, 2));
    Frames(1);
    coin->GetComponent<Resource>()->CollectMe();
    EXPECT_FALSE(coin->GetComponent<engine::MeshRenderer>()->IsEnabled()) << "hidden at once";
    ASSERT_NE(Icon(), nullptr) << "the icon is placed on the canvas";
    const Vec3 seen = engine::Camera::Main(Scene())->WorldToScreenPoint(Vec3(1, 0, 2));
    EXPECT_EQ(Icon()->GetTransform().Position(), seen) << "starting where the camera sees the coin";

    // The icon should land on the first Image under the coin's dashboard entry, not on the entry's
    // own transform, so position and size are both compared with that Image.
    engine::RectTransform* target = Id().resourceUIs.Find(Type::Coin)
                                        ->Get()
                                        ->GetComponentInChildren<engine::Image>()
                                        ->GetComponent<engine::RectTransform>();
    std::vector<int> coins;
    engine::Vec2 iconSize{0};
    Vec3 iconAt{0};
    for (int f = 0; f < 40; ++f) {
        // Sampled before each frame, because the icon is gone once it arrives. The last values
        // written are therefore those of the final frame in which it still existed, and they serve
        // for the landing checks below.
        if (engine::SceneObject* icon = Icon()) {
            iconAt = icon->GetTransform().Position();
            iconSize = icon->GetComponent<engine::RectTransform>()->sizeDelta;
        }
        Frames(1);
        // Index f holds the balance after f + 1 frames of the loop, so coins[27] is the balance
        // after 28 frames.
        coins.push_back(Id().resources[Type::Coin]);
    }
    EXPECT_EQ(coins[27], 0) << "not credited during the flight";
    EXPECT_EQ(coins.back(), 2) << "credited n once";
    // Searching for 2 directly also catches a wrong end: if the balance never gets there, find
    // returns end(), the index becomes 40 and the upper bound fails.
    const auto firstCredit = std::find(coins.begin(), coins.end(), 2) - coins.begin();
    EXPECT_GE(firstCredit, 29);
    EXPECT_LE(firstCredit, 34) << "about one second after CollectMe";
    EXPECT_NEAR(glm::length(iconAt - target->GetTransform().Position()), 0, 1e-3f)
        << "ends on the entry";
    EXPECT_EQ(iconSize, target->RectSize()) << "with the entry's size";
    EXPECT_FALSE(coin) << "the coin is gone";
    EXPECT_EQ(Icon(), nullptr) << "and so is its icon";
}

TEST_F(ResourceTest, StackedResourcesChainBehindThePlayerWithoutCredit) {
    Load();
    Player().GetTransform().SetPosition(Vec3(3, 0, 4));
    engine::SceneObject& a = Spawn("StackCoin", Vec3(-5, 0, 0));
    engine::SceneObject& b = Spawn("StackCoin", Vec3(5, 0, 0));
    a.GetComponent<Resource>()->CollectMe();
    b.GetComponent<Resource>()->CollectMe();
    // The chain runs player, a, b: each new piece hangs on the last one, not on the player, so the
    // order of the two CollectMe calls decides who follows whom.
    EXPECT_EQ(Player().follower.Get(), a.GetComponent<FollowTrace>())
        << "the first hangs on the player";
    EXPECT_EQ(a.GetComponent<FollowTrace>()->follower.Get(), b.GetComponent<FollowTrace>())
        << "the next on it";
    EXPECT_EQ(a.GetTransform().Position(), Vec3(3, 0, 4)) << "given the player's pose";
    EXPECT_EQ(a.GetComponent<FollowTrace>()->Oldest().position, Vec3(3, 0, 4))
        << "and its trace filled with it";
    engine::Transform& stacking = *Id().stacking;
    // An ASSERT, since GetChild(1) on the next line needs two children. The second child being b
    // shows that pieces are appended in the order they were collected.
    ASSERT_EQ(stacking.ChildCount(), 2);
    EXPECT_EQ(stacking.GetChild(1), &b.GetTransform());
    EXPECT_EQ(Id().resources[Type::Coin], 0);

    engine::Input::SetAxis("Vertical", 1);
    Frames(5);
    // Both pieces were given the player's pose at z = 4 when collected, so a z above 4 can only
    // come from following the player forward.
    EXPECT_GT(b.GetTransform().Position().z, 4.0f) << "they replay the player's path";
}

TEST_F(ResourceTest, AnUnsetMethodCollectsNothing) {
    Load();
    engine::SceneObject& o = Spawn("Unset", Vec3(1, 0, 1));
    o.GetComponent<Resource>()->CollectMe();
    // Longer than the dashboard flight of about one second, so a credit or move that came late
    // would still show in the checks.
    Run(1.5);
    EXPECT_TRUE(o.GetComponent<engine::MeshRenderer>()->IsEnabled());
    EXPECT_EQ(o.GetTransform().Position(), Vec3(1, 0, 1));
    EXPECT_EQ(Id().resources[Type::Gem], 0);
    EXPECT_EQ(Player().follower.Get(), nullptr);
}

// A loose cart-stacked gem (one a throwing crystal threw out) goes the way a mined piece goes,
// so the wallet and the carts agree; one on its way or in a cart is left alone.
TEST_F(ResourceTest, ALooseCartStackedGemRidesIntoTheCartsOnce) {
    Load();
    engine::SceneObject& gem = Spawn("Gem", Vec3(1, 0, 1));
    Resource& r = *gem.GetComponent<Resource>();
    r.CollectMe();
    EXPECT_EQ(Id().resources[Type::Gem], 1) << "credited at once, as a mined piece";
    // The cart must exist before its contents are checked, since CartAt(0) below reads it.
    ASSERT_EQ(Player().CartCount(), 1) << "with a cart to ride in";
    ASSERT_EQ(Flights().Flights().size(), 1u) << "flying to it";
    // The gem was credited by the first call, so a second credit here would leave the wallet at 2
    // in the check further down.
    r.CollectMe();  // touched again in the air
    Run(1.1);
    EXPECT_EQ(CartAt(0).GemCount(), 1);
    EXPECT_FALSE(gem.ActiveSelf()) << "carried hidden";
    r.CollectMe();  // and in the cart
    Run(1.1);
    EXPECT_EQ(Id().resources[Type::Gem], 1) << "it rides once";
    EXPECT_EQ(Player().CarriedGems(), 1);

    // Fills every cart the player may have, so the next gem finds no room. It must then neither
    // move nor be hidden, and the wallet must not grow.
    SetGems(Player().cartCapacity * Player().maxCart);
    engine::SceneObject& left = Spawn("Gem", Vec3(2, 0, 2));
    left.GetComponent<Resource>()->CollectMe();
    Run(1.1);
    EXPECT_EQ(left.GetTransform().Position(), Vec3(2, 0, 2))
        << "full carts: it stays where it lies";
    EXPECT_TRUE(left.ActiveSelf());
    EXPECT_EQ(Id().resources[Type::Gem], 6);
}

}  // namespace
}  // namespace game::test
