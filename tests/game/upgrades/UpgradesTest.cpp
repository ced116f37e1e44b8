/*
 * Drives the shop's upgrade panel in a small scene and checks what the player sees against what
 * the game applies. Upgrades holds the levels, raises them without asking for coins, and writes
 * the labels, the costs and the values the game uses. Buttons stands in front of it: a click
 * compares the wallet with the cost, pays, and then raises the level. Tests of the tables
 * therefore call Upgrades directly, while tests of buying set the wallet first and go through
 * Click. The last tests switch the info and debug toggles and read the texts and backgrounds under
 * them.
 */
#include "game/upgrades/Upgrades.h"

#include "engine/audio/AudioDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/upgrades/Buttons.h"
#include "game/upgrades/Toggles.h"
#include "game/upgrades/TogglesDebug.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

// The upgrade panel sits hidden in the igloo; the tests open it as the igloo would.
class UpgradesTest : public FacilityScene {
  protected:
    UpgradesTest() : FacilityScene("Shop") {}
    void SetUp() override {
        FacilityScene::SetUp();
        Obj("Igloo/Panel").SetActive(true);
        Frames(1);  // the panel's first-frame step shows the labels
        // Both components sit on the panel object itself, so one path finds them.
        up = &Get<Upgrades>("Igloo/Panel");
        buttons = &Get<Buttons>("Igloo/Panel");
    }
    // The key is the common part of the object names: "Speed" gives SpeedButton/Cost here and
    // SpeedLevel in Level.
    std::string Cost(const std::string& k) {
        return Get<engine::Text>("Igloo/Panel/" + k + "Button/Cost").text;
    }
    std::string Level(const std::string& k) {
        return Get<engine::Text>("Igloo/Panel/" + k + "Level").text;
    }
    bool Usable(const std::string& k) {
        return Get<engine::Button>("Igloo/Panel/" + k + "Button").interactable;
    }
    // The flag is not put back afterwards, so after a refused click Usable may say true only
    // because of this helper.
    void Click(const std::string& k) {
        engine::Button& b = Get<engine::Button>("Igloo/Panel/" + k + "Button");
        b.interactable = true;  // the handlers test affordability themselves
        b.Click();
    }
    // A running count for the whole test: a refused purchase shows as a number that has not moved.
    static int LevelUpSounds() { return Played("levelup"); }

    // Borrowed from the scene and looked up again in each SetUp; the fixture does not own them.
    Upgrades* up = nullptr;
    Buttons* buttons = nullptr;
};

TEST_F(UpgradesTest, AFreshPanelShowsLevelOneAndTheFirstCosts) {
    EXPECT_EQ(Level("Speed"), "level 1, mine speed: 1");
    EXPECT_EQ(Level("Strength"), "level 1, mine strength: 2");
    EXPECT_EQ(Level("Price"), "level 1, exchange rate: 10->5");
    EXPECT_EQ(Cost("Speed"), "1");
    EXPECT_EQ(Cost("Strength"), "2");
    EXPECT_EQ(Cost("Capacity"), "3");
    EXPECT_EQ(Cost("Count"), "3");
    EXPECT_EQ(Cost("Price"), "20");
    EXPECT_FALSE(Usable("Speed")) << "no coins";
    SetWallet(2, 0);
    // Refreshes the buttons as well as the cost texts. Two coins cover Speed (1) and Strength (2)
    // but not Capacity (3).
    up->UpdateTextCosts();
    EXPECT_TRUE(Usable("Speed"));
    EXPECT_TRUE(Usable("Strength")) << "exactly the cost";
    EXPECT_FALSE(Usable("Capacity"));
}

TEST_F(UpgradesTest, EveryTableEndsInMax) {
    // Plain functions rather than member pointers: GCC's vptr sanitizer misreads a call through
    // a member pointer taken from a table in a test body.
    struct Case {
        // The length is the number of raises that leads to MAX, which is also the number of costs
        // in the table.
        const char* key;
        void (*raise)(Upgrades&);
        size_t length;
    };
    const Case cases[] = {{"Speed", [](Upgrades& u) { u.UpgradeSpeed(); }, 11},
                          {"Strength", [](Upgrades& u) { u.UpgradeStrength(); }, 11},
                          {"Capacity", [](Upgrades& u) { u.UpgradeCapacity(); }, 8},
                          {"Count", [](Upgrades& u) { u.UpgradeCount(); }, 8},
                          {"Price", [](Upgrades& u) { u.UpgradePrice(); }, 9}};
    // Far more than any cost, so that a button greyed out below can only be due to the maximum.
    SetWallet(1000000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Stops one raise short: for Speed, ten raises leave the eleventh and last cost on show,
        // still for sale.
        for (size_t i = 0; i + 1 < c.length; ++i) c.raise(*up);
        EXPECT_NE(Cost(c.key), "MAX");
        EXPECT_TRUE(Usable(c.key));
        c.raise(*up);
        EXPECT_EQ(Cost(c.key), "MAX");
        EXPECT_FALSE(Usable(c.key)) << "not interactable at the maximum, whatever the wallet";
    }
    // Labels count levels from 1 while the fields count from 0, so eleven raises read as level 12.
    // Strength is 2 + 11 = 13, and nine Price raises bring the rate from 10 down to 1.
    EXPECT_EQ(Level("Speed"), "level 12, mine speed: 2.1");
    EXPECT_FLOAT_EQ(Id().mineSpeed, 1.0f + 11 * 0.1f);
    EXPECT_EQ(Level("Strength"), "level 12, mine strength: 13");
    EXPECT_EQ(Level("Price"), "level 10, exchange rate: 1->5");
}

TEST_F(UpgradesTest, RaisesBeyondTheTableKeepApplying) {
    // The wallet is empty here, yet each raise counts: neither coins nor the table's end stop
    // Upgrades itself.
    for (int i = 0; i < 20; ++i) up->UpgradeSpeed();
    EXPECT_EQ(up->levelSpeed, 20);
    EXPECT_EQ(Cost("Speed"), "MAX");
    // Twenty raises of 0.1 on a base of 1; the tolerance leaves room for float rounding.
    EXPECT_NEAR(Id().mineSpeed, 3.0f, 1e-4);
}

TEST_F(UpgradesTest, ExchangeRateFollowsTheShip) {
    Facility_CargoShip& ship = Get<Facility_CargoShip>("Ship");
    // Each raise takes one off what the ship asks, 10 - 3 = 7, and leaves the 5 it gives alone.
    for (int i = 0; i < 3; ++i) up->UpgradePrice();
    EXPECT_EQ(ship.resourceIn.second, 7);
    EXPECT_EQ(ship.resourceOut.second, 5);
    EXPECT_EQ(Level("Price"), "level 4, exchange rate: 7->5");
}

TEST_F(UpgradesTest, PurchasesPayAtTheCostAndRefuseBelowIt) {
    // Exactly the first cost, so paying must leave 0 and not refuse at equality.
    SetWallet(1, 0);
    Click("Speed");
    EXPECT_EQ(Wallet(Resource::Type::Coin), 0);
    EXPECT_EQ(up->levelSpeed, 1);
    EXPECT_FLOAT_EQ(Id().mineSpeed, 1.1f);
    EXPECT_EQ(Cost("Speed"), "2");
    EXPECT_EQ(LevelUpSounds(), 1);
    EXPECT_EQ(Felt("notification Warning"), 1);

    // One coin short of Strength's cost. Coins, level and sound count must all stay as they were,
    // and only a refused Speed click writes a log line.
    SetWallet(1, 0);
    Click("Strength");  // costs 2
    EXPECT_EQ(Wallet(Resource::Type::Coin), 1);
    EXPECT_EQ(up->levelStrength, 0);
    EXPECT_THAT(engine::Log::Lines(), Not(Contains(Buttons::kCannotExchangeSpeed))) << "silent";
    EXPECT_EQ(LevelUpSounds(), 1);
}

TEST_F(UpgradesTest, AnUnaffordableSpeedUpgradeLogsOncePerClick) {
    Click("Speed");
    Click("Speed");
    int lines = 0;
    // Adds 1 for each matching line, so other log lines do not disturb the count.
    for (auto& l : engine::Log::Lines()) lines += l == "Cannot exchange for speed upgrade";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(up->levelSpeed, 0);
}

TEST_F(UpgradesTest, AtTheMaximumAClickDoesNothing) {
    // Count has eight costs, so level 8 is already past the last one. It is set directly, and the
    // full wallet rules out a lack of coins as the reason for the refusal.
    up->levelCount = 8;
    SetWallet(1000, 0);
    Click("Count");
    EXPECT_EQ(Wallet(Resource::Type::Coin), 1000);
    EXPECT_EQ(up->levelCount, 8);
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(UpgradesTest, ExchangeRateBoughtWithExactlyTheCost) {
    SetWallet(20, 0);
    Click("Price");
    EXPECT_EQ(Wallet(Resource::Type::Coin), 0);
    // The reduction is what the label and the ship both follow: 10 - 1 = 9.
    EXPECT_EQ(Id().exchangeReduction, 1);
    EXPECT_EQ(Level("Price"), "level 2, exchange rate: 9->5");
    EXPECT_EQ(Get<Facility_CargoShip>("Ship").resourceIn.second, 9);
}

TEST_F(UpgradesTest, ExitClosesThePanel) {
    Get<engine::Button>("Igloo/Panel/ExitButton").Click();
    // No frame runs between the click and this check, so the panel must close within the click
    // itself.
    EXPECT_FALSE(Obj("Igloo/Panel").ActiveSelf());
}

// --- Info and debug panels ----------------------------------------------------------------------

TEST_F(UpgradesTest, InfoPanelWritesTheLevelsInOneFontSize) {
    engine::Toggle& toggle = Get<engine::Toggle>("HUD/InfoToggle");
    // The hooks run inside the call, so the texts and the background can be read without running a
    // frame.
    toggle.SetIsOn(true);  // hooks: FadeBackground, UpdateTexts
    EXPECT_FLOAT_EQ(Get<engine::Image>("HUD/InfoToggle/Background").Alpha(), 0.0f);
    toggle.SetIsOn(false);
    EXPECT_FLOAT_EQ(Get<engine::Image>("HUD/InfoToggle/Background").Alpha(), 1.0f) << "at once";

    const char* keys[] = {"Speed", "Strength", "Capacity", "Count", "Price"};
    // The info panel breaks the line after the level, where the upgrade panel puts a comma.
    EXPECT_EQ(Get<engine::Text>("HUD/InfoToggle/Speed").text, "level 1\nmine speed: 1");
    EXPECT_EQ(Get<engine::Text>("HUD/InfoToggle/Strength").text, "level 1\nmine strength: 2");
    EXPECT_EQ(Get<engine::Text>("HUD/InfoToggle/Price").text, "level 1\nexchange rate: 10->5");
    // Each label's own best fit differs (their boxes differ); all end at the smallest.
    int smallest = 1000;
    std::vector<int> fits;
    for (const char* k : keys) {
        engine::Text& t = Get<engine::Text>(std::string("HUD/InfoToggle/") + k);
        EXPECT_FALSE(t.resizeTextForBestFit);
        // Best fit is switched on only to measure the size this label would choose alone, then off
        // again so that the stored fontSize counts.
        t.resizeTextForBestFit = true;
        fits.push_back(t.ComputedFontSize());
        smallest = std::min(smallest, fits.back());
        t.resizeTextForBestFit = false;
    }
    // Guards the test itself: if all boxes fitted the same size, the loop below would pass even if
    // no common size had been chosen.
    EXPECT_NE(*std::max_element(fits.begin(), fits.end()), smallest)
        << "the fixture's boxes should differ";
    for (const char* k : keys)
        EXPECT_EQ(Get<engine::Text>(std::string("HUD/InfoToggle/") + k).fontSize, smallest) << k;
}

TEST_F(UpgradesTest, DebugPanelShowsTheLineItIsGiven) {
    TogglesDebug& debug = Get<TogglesDebug>("HUD/DebugToggle");
    // An empty line must be written too, not skipped.
    debug.UpdateTexts("");
    EXPECT_EQ(Get<engine::Text>("HUD/DebugToggle/Line").text, "");
    debug.UpdateTexts("speed 3.2");
    EXPECT_EQ(Get<engine::Text>("HUD/DebugToggle/Line").text, "speed 3.2");
    Get<engine::Toggle>("HUD/DebugToggle").SetIsOn(false);
    EXPECT_FLOAT_EQ(Get<engine::Image>("HUD/DebugToggle/Background").Alpha(), 1.0f);
}

}  // namespace
}  // namespace game::test
