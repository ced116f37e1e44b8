// The cargo ship, the igloo, the tent camp, the holders and the facility button on the shop
// fixture scene.
#include <gmock/gmock.h>

#include "engine/core/StateReport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/upgrades/Upgrades.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using Status = Facility::Status;
using Type = Resource::Type;

// Plays the shop fixture scene and checks what its buildings do to the wallet, the labels, the
// camera and the state report. A typical test fills the wallet, enters an area through its holder,
// then steps time, because payments and trades come from ticks and not from the tap itself.
// Effects are read back from scene objects and from the recorded sounds and haptics. Frame steps
// matter: a ship's trade lands one frame after its tick, so a check made right after the tick
// would still see the old wallet. Restore tests skip the tap, setting paid amounts directly and
// then calling the update method.
class ShopTest : public FacilityScene {
  protected:
    ShopTest() : FacilityScene("Shop") {}
    Facility_CargoShip& Ship() { return Get<Facility_CargoShip>("Ship"); }
    Facility_Igloo& Igloo() { return Get<Facility_Igloo>("Igloo"); }
    Facility_TentCamp& Tent() { return Get<Facility_TentCamp>("Tent"); }
    // The holder sits on the building's child named Area. Tests enter, leave and zoom through it,
    // so the holder's link to its facility is exercised along with the facility.
    FacilityHolder& Area(const std::string& f) { return Get<FacilityHolder>(f + "/Area"); }
    std::string Label(const std::string& path) { return Get<engine::Text>(path).text; }
};

// --- Cargo ship ---------------------------------------------------------------------------------

TEST_F(ShopTest, CargoRateFollowsTheExchangeReduction) {
    // `nIn` is the base price in gems, `in` and `out` the amounts expected after the reduction.
    struct Case {
        int reduction, nIn, in, out;
    };
    // The reduction lowers the input down to a floor of 1, and whatever is left over raises the
    // output above its base of 5. With 10 gems and a reduction of 12, nine steps bring the input
    // to 1 and the other three give 8 coins. With a base input of 1 there is nothing to lower, so
    // a reduction of 2 goes wholly to the output, giving 7.
    const Case cases[] = {{0, 10, 10, 5}, {3, 10, 7, 5}, {9, 10, 1, 5},
                          {12, 10, 1, 8}, {0, 1, 1, 5},  {2, 1, 1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduction " << c.reduction << ", base input " << c.nIn);
        Facility_CargoShip& ship = Ship();
        ship.resourceIn0 = {Type::Gem, c.nIn};
        Id().exchangeReduction = c.reduction;
        // The rate is derived from `resourceIn0` and the reduction, so it has to be recomputed
        // after either changes. Starting from the untouched base keeps one case's reduction out of
        // the next.
        ship.UpdateResourceIn();
        EXPECT_EQ(ship.resourceIn, std::pair(Type::Gem, c.in));
        EXPECT_EQ(ship.resourceOut, std::pair(Type::Coin, c.out));
    }
}

TEST_F(ShopTest, ShipTradesWhileThePlayerStaysAndOnlyWhatTheWalletCovers) {
    // The wallet arguments are coins first, then gems. At 10 gems a trade, 25 gems cover two
    // trades and leave 5, which is too few for a third.
    SetWallet(0, 25);
    Area("Ship").TapParent();
    Seconds(1);  // first tick; the exchange waits one frame
    FramesOf(1, 0.25f);
    EXPECT_EQ(Wallet(Type::Gem), 15);
    EXPECT_EQ(Wallet(Type::Coin), 5);
    // Any one of the six coin clips may play, so the test sums their counts and expects one sound
    // per trade whichever was picked.
    EXPECT_EQ(Played("coin_0") + Played("coin_1") + Played("coin_2") + Played("coin_3") +
                  Played("coin_4") + Played("coin_5"),
              1);
    EXPECT_EQ(Felt("impact Light"), 1);
    engine::Transform& canvas = Obj("GameManager/Canvas").GetTransform();
    ASSERT_EQ(canvas.Children().back()->GetObject().name, "CoinImage")
        << "a coin flies to the dashboard";
    // The coin image was just added as the canvas's last child, so it is taken from the back. The
    // name check above must pass first, or this would follow some other element.
    const engine::Transform& coin = *canvas.Children().back();
    const engine::Transform& icon =
        *Obj("GameManager/Canvas/Dashboard").GetTransform().Children()[0]->Find("Icon");
    ASSERT_EQ(icon.GetObject().tag, "DashBoardImage");
    // Two frames of 0.25 s end exactly at the tween's length, while the image is still shown. Its
    // position and size must be read here, before the next frame hides it.
    FramesOf(2, 0.25f);  // the 0.5 s tweens
    EXPECT_NEAR(glm::distance(coin.Position(), icon.Position()), 0, 1e-3f)
        << "the coin ends on the coin entry's image";
    EXPECT_EQ(coin.GetObject().GetComponent<engine::RectTransform>()->sizeDelta,
              icon.GetObject().GetComponent<engine::RectTransform>()->sizeDelta)
        << "at its size";
    FramesOf(1, 0.25f);  // the flight's 0.1 s wait sees the tweens stopped
    // Coin images on the canvas: {all of them, those shown}.
    auto coinImages = [&] {
        std::pair<int, int> n{0, 0};
        for (const engine::Transform* c : canvas.Children())
            if (c->GetObject().name == "CoinImage") {
                ++n.first;
                n.second += c->GetObject().ActiveSelf() ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ(coinImages().second, 0) << "gone once it arrived";
    Seconds(5);  // the last of these frames ticks; its trade waits a frame
    EXPECT_EQ(Wallet(Type::Gem), 5) << "two trades, then too few gems";
    EXPECT_EQ(Wallet(Type::Coin), 10);
    EXPECT_EQ(coinImages(), std::pair(1, 0)) << "the second trade's coin was the first one, kept";
    // The pending trade's tick came while only 5 gems were held. Refilling to 20 before the
    // trade's frame lets it go through, so the wallet is judged when the trade happens and not
    // when it was scheduled.
    SetWallet(10, 20);
    Area("Ship").TapStopParent();
    EXPECT_FALSE(Ship().enableOperate);
    FramesOf(1, 0.25f);
    EXPECT_EQ(Wallet(Type::Gem), 10) << "a trade under way when the player left still goes through";
    EXPECT_EQ(Wallet(Type::Coin), 15);
    // Three seconds are long enough for further ticks, and 10 gems would pay for another trade, so
    // an unchanged count shows that leaving stopped the ticking and not a lack of gems.
    Seconds(3);
    EXPECT_EQ(Wallet(Type::Gem), 10) << "no trade after leaving";
}

TEST_F(ShopTest, AShortWalletMakesNoTradeNoSoundNoImage) {
    // Nine gems are one short of the price of 10, the nearest amount that must be refused.
    SetWallet(0, 9);
    Area("Ship").TapParent();
    Seconds(3);
    EXPECT_EQ(Wallet(Type::Gem), 9);
    EXPECT_EQ(Played("coin_0") + Played("coin_1") + Played("coin_2") + Played("coin_3") +
                  Played("coin_4") + Played("coin_5"),
              0);
    EXPECT_EQ(Label("Ship/Rate/In"), "10");
    EXPECT_EQ(Label("Ship/Rate/Out"), "5");
    EXPECT_EQ(Obj("GameManager/Canvas").GetTransform().ChildCount(), 2) << "no coin image";
    const engine::Quat camRot = engine::Camera::Main(Scene())->GetTransform().Rotation();
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(Obj("Ship/Rate").GetTransform().Rotation(), camRot)), 1, 1e-5)
        << "the sign faces the camera";
}

TEST_F(ShopTest, TheNextTradeUsesTheUpgradedRate) {
    SetWallet(0, 30);
    Area("Ship").TapParent();
    Seconds(1);
    FramesOf(1, 0.25f);
    EXPECT_EQ(Wallet(Type::Gem), 20);
    Obj("Igloo/Panel").SetActive(true);
    // Twelve upgrades take the rate from 10 gems for 5 coins to 1 gem for 8, as in the rate table
    // above. The player stays in the area throughout, so the running trade loop must pick up the
    // new rate without a fresh visit.
    for (int i = 0; i < 12; ++i) Get<Upgrades>("Igloo/Panel").UpgradePrice();
    Seconds(1);
    EXPECT_EQ(Wallet(Type::Gem), 19);
    EXPECT_EQ(Wallet(Type::Coin), 5 + 8);
}

// --- Igloo
// ----------------------------------------------------------------------------------------

TEST_F(ShopTest, IglooPaysStepByStepAndCompletesOnTheTickThatPaysTheLastGem) {
    Facility_Igloo& igloo = Igloo();
    EXPECT_EQ(Label("Igloo/Label"), "0/50");
    // With a step of 10, 23 gems are paid as 10, 10 and 3. The two further seconds have nothing to
    // pay and must add no haptic, hence three light impacts in all.
    SetWallet(0, 23);
    Area("Igloo").TapParent();
    EXPECT_TRUE(igloo.enableConstruct);
    FramesOf(1, 0.25f);  // the first tick comes at once
    EXPECT_EQ(Label("Igloo/Label"), "10/50");
    Seconds(1);
    EXPECT_EQ(Label("Igloo/Label"), "20/50");
    Seconds(1);
    EXPECT_EQ(Label("Igloo/Label"), "23/50");
    Seconds(2);
    EXPECT_EQ(igloo.paidCost, 23);
    EXPECT_EQ(Wallet(Type::Gem), 0);
    EXPECT_EQ(Felt("impact Light"), 3);

    // The player is still in the area, so the ticks that found an empty wallet carry on once it is
    // filled. From 45 of 50 the payment is the smallest of the step 10, the wallet's 30 and the
    // missing 5, which leaves 25 gems.
    igloo.paidCost = 45;
    SetWallet(0, 30);
    Seconds(1);
    EXPECT_EQ(Label("Igloo/Label"), "50/50");
    EXPECT_EQ(Wallet(Type::Gem), 25) << "only what the cost still needs";
    EXPECT_EQ(igloo.GetStatus(), Status::Completed);
    EXPECT_TRUE(Obj("Igloo/Smoke").ActiveSelf());
    EXPECT_EQ(Felt("impact Heavy"), 1);
    EXPECT_EQ(Played("puff"), 1);
    EXPECT_FALSE(Obj("Igloo/Circle/Deco1").ActiveSelf()) << "the area is restyled";
    EXPECT_TRUE(Get<engine::MeshRenderer>("Igloo/Circle").IsEnabled());
    EXPECT_FALSE(Obj("Igloo/Panel").ActiveSelf()) << "the panel waits for the next visit";

    // Completing the igloo under the player's feet does not open the panel, so the player has to
    // leave and enter again before it can be checked.
    Area("Igloo").TapStopParent();
    Area("Igloo").TapParent();
    EXPECT_TRUE(Obj("Igloo/Panel").ActiveSelf());
    EXPECT_EQ(Label("Igloo/Panel/SpeedButton/Cost"), "1") << "texts refreshed on opening";
    Area("Igloo").TapStopParent();
    EXPECT_FALSE(Obj("Igloo/Panel").ActiveSelf());
}

TEST_F(ShopTest, IglooStepCostZeroPaysNothing) {
    // A step of zero limits each payment to nothing, even with 30 gems at hand, and the cost must
    // neither advance nor complete.
    Igloo().stepCost = 0;
    SetWallet(0, 30);
    Area("Igloo").TapParent();
    Seconds(3);
    EXPECT_EQ(Wallet(Type::Gem), 30);
    EXPECT_EQ(Label("Igloo/Label"), "0/50");
}

TEST_F(ShopTest, RestoredIglooProgress) {
    Facility_Igloo& igloo = Igloo();
    igloo.paidCost = 20;
    // Passing true rebuilds the label and status from `paidCost` without the celebration. Reaching
    // 50 this way still completes the igloo and restyles its area, but plays no smoke, puff or
    // heavy impact.
    igloo.UpdateConstruction(true);
    EXPECT_EQ(Label("Igloo/Label"), "20/50");
    EXPECT_EQ(igloo.GetStatus(), Status::Constructing);

    igloo.paidCost = 50;
    igloo.UpdateConstruction(true);
    EXPECT_EQ(igloo.GetStatus(), Status::Completed);
    EXPECT_FALSE(Obj("Igloo/Smoke").ActiveSelf()) << "quietly";
    EXPECT_EQ(Played("puff"), 0);
    EXPECT_EQ(Felt("impact Heavy"), 0);
    EXPECT_FALSE(Obj("Igloo/Circle/Deco2").ActiveSelf());
}

// --- Tent camp
// ------------------------------------------------------------------------------------

TEST_F(ShopTest, TentCampOverpaysToItsLastStepAndOpensThePortal) {
    Facility_TentCamp& tent = Tent();
    EXPECT_EQ(Label("Tent/Label"), "0/100");
    SetWallet(500, 0);
    Area("Tent").TapParent();
    std::vector<std::string> labels;
    for (int i = 0; i < 5; ++i) {
        Seconds(1);
        labels.push_back(Label("Tent/Label"));
    }
    // Unlike the igloo, the tent does not cut its last payment to what is missing. Steps of 30 go
    // 90 to 120 against a cost of 100, so 500 coins end at 380. The repeated last label shows that
    // paying stops once the cost is reached.
    EXPECT_THAT(labels, ElementsAre("30/100", "60/100", "90/100", "120/100", "120/100"));
    EXPECT_EQ(Wallet(Type::Coin), 380);
    EXPECT_TRUE(tent.portalOpen);
    EXPECT_TRUE(Obj("Tent/Portal").ActiveSelf());
    EXPECT_EQ(Played("portal"), 1) << "the opening does not repeat";
    EXPECT_FALSE(Obj("Tent/Circle/Deco").ActiveSelf());
    EXPECT_TRUE(Get<engine::MeshRenderer>("Tent/Circle").IsEnabled());
    // The portal opened on the fourth payment. The loop's fifth second and these 1.25 s together
    // outlast its 2 s of growth.
    FramesOf(5, 0.25f);
    EXPECT_NEAR(Obj("Tent/Portal").GetTransform().LocalScale().x, 1.5f, 1e-4) << "grown in 2 s";
}

TEST_F(ShopTest, TentCampTakesWhatThereIsThenNothing) {
    // The first step takes 30 and the second the remaining 20. Later ticks find no coins, so only
    // two haptics are felt and the portal stays shut.
    SetWallet(50, 0);
    Area("Tent").TapParent();
    Seconds(1);
    EXPECT_EQ(Label("Tent/Label"), "30/100");
    Seconds(1);
    EXPECT_EQ(Label("Tent/Label"), "50/100");
    Seconds(2);
    EXPECT_EQ(Label("Tent/Label"), "50/100");
    EXPECT_FALSE(Tent().portalOpen);
    EXPECT_EQ(Felt("impact Light"), 2);
}

TEST_F(ShopTest, RestoredTentPaymentOpensThePortalAgain) {
    Facility_TentCamp& tent = Tent();
    // The total is set as a save would restore it. In contrast to the igloo's quiet restore, the
    // portal plays its sound and grows again from a scale of 0.1.
    tent.paidCost = 100;
    tent.UpdateCollect();
    EXPECT_TRUE(tent.portalOpen);
    EXPECT_NEAR(Obj("Tent/Portal").GetTransform().LocalScale().x, 0.1f, 1e-6);
    EXPECT_EQ(Played("portal"), 1);
    // Nine frames of 0.25 s make 2.25 s, just past the 2 s of growth.
    FramesOf(9, 0.25f);
    EXPECT_NEAR(Obj("Tent/Portal").GetTransform().LocalScale().x, 1.5f, 1e-4);
}

TEST_F(ShopTest, CelebrationsAccumulateUntilReset) {
    auto& dancers = Get<engine::Animator>("Tent/Dancers");
    // Counts how many of the eight celebration flags are set, so that a leftover flag shows up as
    // well as a missing one.
    auto on = [&] {
        int n = 0;
        for (const char* p : {"BellyDance", "Cheering_2", "Cheering", "Waving", "Victory",
                              "Excited", "ChickenDance", "Clapping"})
            n += dancers.GetBool(p);
        return n;
    };
    engine::Random::PushTestValue(0.0f);  // the first entry
    Tent().SetAnimation();
    EXPECT_TRUE(dancers.GetBool("BellyDance"));
    // A value just under 1 must reach the last of the eight entries without running past the end.
    // The first flag stays set beside it, because choosing a celebration does not clear earlier
    // ones.
    engine::Random::PushTestValue(0.99f);  // the last entry
    Tent().SetAnimation();
    EXPECT_TRUE(dancers.GetBool("Clapping"));
    EXPECT_EQ(on(), 2);
    Tent().ResetAnimation();
    EXPECT_EQ(on(), 0);
}

// --- Holders and the facility button
// --------------------------------------------------------------

TEST_F(ShopTest, CameraZoomsInOnlyOnBuildingsAndAlwaysBackOut) {
    engine::Transform& cam = engine::Camera::Main(Scene())->GetTransform();
    const engine::Vec3 rest = cam.LocalPosition();
    Area("Ship").ZoomIn();  // completed: no zoom
    Seconds(2);
    EXPECT_NEAR(glm::length(cam.LocalPosition() - rest), 0, 1e-5);

    Area("Igloo").ZoomIn();
    Seconds(2);
    const engine::Vec3 in = cam.LocalPosition();
    // The zoom moves the camera 4 units along its own forward direction, measured from the rest
    // position.
    EXPECT_NEAR(glm::length(in - (rest + cam.Forward() * 4.0f)), 0, 1e-4);
    Area("Igloo").ZoomIn();  // from the rest position again: no accumulation
    Seconds(2);
    EXPECT_NEAR(glm::length(cam.LocalPosition() - in), 0, 1e-4);
    // Zooming out through the ship undoes a zoom made through the igloo, so the way back does not
    // depend on which holder zoomed in.
    Area("Ship").ZoomOut();
    Seconds(2);
    EXPECT_NEAR(glm::length(cam.LocalPosition() - rest), 0, 1e-4);

    Area("Tent").ZoomInPortal();
    Seconds(2);
    EXPECT_GT(glm::length(cam.LocalPosition() - rest), 1);
    Area("Tent").ZoomOut();
    Seconds(2);
    Tent().paidCost = 100;
    Tent().UpdateCollect();
    Area("Tent").ZoomInPortal();
    Seconds(2);
    EXPECT_NEAR(glm::length(cam.LocalPosition() - rest), 0, 1e-4)
        << "no zoom once the portal is open";
}

TEST_F(ShopTest, FacilityButtonPlacesItsTypeOnTheRing) {
    // The position is random, so twenty placements are sampled. Each must lie on the ground
    // between 5 and 20 units from the origin, with a small tolerance for rounding.
    for (int i = 0; i < 20; ++i) {
        Get<engine::Button>("GameManager/Buttons/PlaceCrystal").Click();
        // A placed object becomes the scene's last root. Checking its name keeps an older root
        // from being measured when the click placed nothing.
        engine::SceneObject* placed = Scene().Roots().back()->GetObject().name == "Crystal"
                                          ? &Scene().Roots().back()->GetObject()
                                          : nullptr;
        ASSERT_NE(placed, nullptr);
        const engine::Vec3 p = placed->GetTransform().Position();
        const float r = std::hypot(p.x, p.z);
        EXPECT_GE(r, 5 - 1e-4);
        EXPECT_LE(r, 20 + 1e-4);
        EXPECT_FLOAT_EQ(p.y, 0);
    }
}

TEST_F(ShopTest, GameManagerFindsItsFacilitiesAndTheHiddenUpgrades) {
    IdleEngine& id = Id();
    ASSERT_EQ(id.saved.size(), 2u) << "the igloo and the tent camp, no bridge";
    const std::vector<Facility*> saved = {id.saved[0].Get(), id.saved[1].Get()};
    EXPECT_THAT(saved, ::testing::UnorderedElementsAre(&Igloo(), &Tent()));
    ASSERT_TRUE(id.upgrades) << "found on the hidden panel";
    EXPECT_EQ(&id.upgrades->GetObject(), &Obj("Igloo/Panel"));
}

TEST_F(ShopTest, StateReportListsFacilitiesUpgradesAndTheRate) {
    SetWallet(0, 23);
    Area("Igloo").TapParent();
    // The igloo pays on its first frame and again a second later, so two seconds hold two payments
    // of 10. The third, which would take the last 3 gems, is not due yet.
    Seconds(2);
    const nlohmann::json state = engine::StateReport::Build();
    ASSERT_TRUE(state.contains("facilities"));
    const nlohmann::json* igloo = nullptr;
    for (auto& f : state["facilities"])
        if (f["path"] == "Igloo") igloo = &f;
    ASSERT_NE(igloo, nullptr) << state["facilities"].dump();
    EXPECT_EQ((*igloo)["class"], "Facility_Igloo");
    EXPECT_EQ((*igloo)["status"], "Constructing");
    EXPECT_EQ((*igloo)["enableConstruct"], true);
    EXPECT_EQ((*igloo)["paidCost"], 20);
    EXPECT_EQ((*igloo)["label"], "20/50");
    // The report counts the ship too, while the manager's `saved` list holds only the igloo and
    // the tent camp.
    EXPECT_EQ(state["facilities"].size(), 3u);
    EXPECT_EQ(state["cargoRate"]["in"]["n"], 10);
    EXPECT_EQ(state["cargoRate"]["out"]["type"], "Coin");
    ASSERT_EQ(state["upgrades"].size(), 5u) << "from the hidden panel";
    EXPECT_EQ(state["upgrades"][4]["name"], "exchangeRate");
    EXPECT_EQ(state["upgrades"][4]["level"], 0);
}

}  // namespace
}  // namespace game::test
