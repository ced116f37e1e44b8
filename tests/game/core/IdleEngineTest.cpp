/*
 * Checks the wallet, dashboard, level start, debug keys and state summary of IdleEngine on a small
 * level built in code. A test fills `setup` first and then calls Build(), which stores the first
 * coin count in the settings, creates the scene and starts it; later changes to `setup` reach only
 * scenes made afterwards. Results are read from the wallet map, from the dashboard labels through
 * Shown(), and from the log. A reload replaces the scene, so Id() has to be called again after it.
 */
#include "game/core/IdleEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/StateReport.h"
#include "tests/game/core/LevelFixture.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Copies the entries in map order, so that ElementsAre checks the order of the kinds as well as
// their amounts.
std::vector<std::pair<Resource::Type, int>> Wallet(const IdleEngine& id) {
    return {id.resources.begin(), id.resources.end()};
}

class IdleEngineTest : public LevelFixture {};

// --- Wallet ------------------------------------------------------------------------------------

struct WalletCase {
    const char* what;
    int coins, gems;
    std::function<bool(IdleEngine&)> op;
    bool result;
    int coinsAfter, gemsAfter;
    // Kept apart from `result` because a dry run can succeed and still must not touch the labels.
    bool refreshed;
};

TEST_F(IdleEngineTest, WalletOperations) {
    using T = Resource::Type;
    // Exchange takes the price, an optional gain and a dry-run flag. Each case gets its own level,
    // so no amounts carry over.
    const std::vector<WalletCase> cases = {
        {"empty expense", 5, 0, [](IdleEngine& id) { return id.Consume({}); }, true, 5, 0, true},
        {"exact payment", 5, 0,
         [](IdleEngine& id) {
             return id.Consume({{T::Coin, 5}});
         },
         true, 0, 0, true},
        {"one short", 5, 0,
         [](IdleEngine& id) {
             return id.Consume({{T::Coin, 6}});
         },
         false, 5, 0, false},
        {"second key fails, first untouched", 5, 0,
         [](IdleEngine& id) {
             // The coin alone could be paid, but the gem is missing. The coins staying at 5 shows
             // that a refusal leaves no partial payment behind.
             return id.Consume({{T::Coin, 1}, {T::Gem, 1}});
         },
         false, 5, 0, false},
        {"negative expense raises", 5, 0,
         [](IdleEngine& id) {
             // Subtracting -2 from 5 gives 7; the amount is not required to be positive.
             return id.Consume({{T::Coin, -2}});
         },
         true, 7, 0, true},
        {"dry run", 3, 0,
         [](IdleEngine& id) {
             return id.Exchange({T::Coin, 3}, std::nullopt, true);
         },
         true, 3, 0, false},
        {"dry run refused", 2, 0,
         [](IdleEngine& id) {
             return id.Exchange({T::Coin, 3}, std::nullopt, true);
         },
         false, 2, 0, false},
        {"gems for coins", 1, 12,
         [](IdleEngine& id) {
             // 12 - 10 leaves 2 gems and 1 + 4 gives 5 coins.
             return id.Exchange({T::Gem, 10}, {{T::Coin, 4}}, false);
         },
         true, 5, 2, true},
        {"pay without receiving", 10, 0,
         [](IdleEngine& id) {
             return id.Exchange({T::Coin, 4}, std::nullopt, false);
         },
         true, 6, 0, true},
        {"same kind in and out", 0, 5,
         [](IdleEngine& id) {
             // Both sides apply to the same entry: 5 - 5 + 3 = 3.
             return id.Exchange({T::Gem, 5}, {{T::Gem, 3}}, false);
         },
         true, 0, 3, true},
        {"same kind checked for the in amount", 0, 5,
         [](IdleEngine& id) {
             // The net change would be +4, but the price of 6 is checked against the 5 held before
             // the gain is added.
             return id.Exchange({T::Gem, 6}, {{T::Gem, 10}}, false);
         },
         false, 0, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds are listed even at zero, which fixes the wallet order that the check below
        // expects.
        setup.counts = {{T::Coin, c.coins}, {T::Gem, c.gems}};
        IdleEngine& id = Build();
        // Set after Build(), whose start fills the labels. The marker reveals a refresh even where
        // the amount stays the same, as with the empty expense.
        Id().DashBoardLabel(T::Coin)->text = "stale";
        Id().DashBoardLabel(T::Gem)->text = "stale";

        EXPECT_EQ(c.op(id), c.result);
        EXPECT_THAT(Wallet(id),
                    ElementsAre(Pair(T::Coin, c.coinsAfter), Pair(T::Gem, c.gemsAfter)));
        if (c.refreshed) {
            EXPECT_EQ(Shown(T::Coin), std::to_string(c.coinsAfter));
            EXPECT_EQ(Shown(T::Gem), std::to_string(c.gemsAfter));
        } else {
            EXPECT_EQ(Shown(T::Coin), "stale") << "a refused or dry operation leaves the dashboard";
        }
    }
}

TEST_F(IdleEngineTest, CollectCreditsWithoutCheckAndRefreshes) {
    setup.counts = {{Type::Gem, 1}};
    IdleEngine& id = Build();
    engine::SceneObject* gem = Scene().CreateObject("Gem");
    Resource* r = gem->AddComponent<Resource>();
    r->type = Type::Gem;
    r->n = 3;
    id.Collect(*r);
    EXPECT_EQ(*id.resources.Find(Type::Gem), 4);
    EXPECT_EQ(Shown(Type::Gem), "4");
    // The same component is collected a second time: Collect reads its current amount, and 4 - 10
    // gives -6.
    r->n = -10;  // no check: a negative amount goes through as it is
    id.Collect(*r);
    EXPECT_EQ(*id.resources.Find(Type::Gem), -6);
}

// 2147483600 + 1000 would pass the int maximum by 953, so the count must stop at 2147483647. The
// price of 0 gems can be met by an empty wallet.
TEST_F(IdleEngineTest, CountsStopAtTheEndsOfTheirRangeInsteadOfWrapping) {
    setup.counts = {{Type::Coin, 2147483600}};
    IdleEngine& id = Build();
    EXPECT_TRUE(id.Exchange({Type::Gem, 0}, {{Type::Coin, 1000}}, false));
    EXPECT_EQ(*id.resources.Find(Type::Coin), 2147483647);
}

// --- Creation step -----------------------------------------------------------------------------

TEST_F(IdleEngineTest, CreationGivesEveryKindAnEntryAfterTheEditorOnes) {
    // Only Gem is listed, so Coin is appended behind it with 0. With an empty list the order is
    // Coin, Gem, and filling in the kinds logs nothing.
    setup.counts = {{Type::Gem, 4}};
    EXPECT_THAT(Wallet(Build()), ElementsAre(Pair(Type::Gem, 4), Pair(Type::Coin, 0)));

    setup.counts = {};
    EXPECT_THAT(Wallet(Build()), ElementsAre(Pair(Type::Coin, 0), Pair(Type::Gem, 0)));
    EXPECT_TRUE(engine::Log::Lines().empty());

    // Build() also stores the first coin entry, 2, so the stored count agrees with the entry that
    // is kept.
    setup.counts = {{Type::Coin, 2}, {Type::Coin, 9}};
    setup.icons = {Type::Gem, Type::Gem};
    IdleEngine& id = Build();
    EXPECT_EQ(*id.resources.Find(Type::Coin), 2) << "first entry kept";
    // The order matters here: the icon list is reported before the count list.
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("IdleEngine.resourcesImagesTmp: duplicate key Gem, first entry kept",
                            "IdleEngine.resourcesTmp: duplicate key Coin, first entry kept"));
    EXPECT_EQ(id.resourceUIs.Count(), 1u);
}

// --- Level start and dashboard -------------------------------------------------------------------

TEST_F(IdleEngineTest, LevelStartSetsFrameRateAndShowsTheStoredLevel) {
    Build();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(Id().levelTxt->text, "Level - 1");

    // The stored number and the scene name differ on purpose, to show which one the label uses.
    engine::Settings::SetInt("Level", 7);
    Build("Level2");
    EXPECT_EQ(Id().levelTxt->text, "Level - 7") << "the counter, whatever scene was loaded";
}

TEST_F(IdleEngineTest, DashboardEntriesFollowTheIconListOrder) {
    // The two lists have opposite orders, so the checks can tell which one the dashboard follows.
    setup.icons = {Type::Gem, Type::Coin};
    setup.counts = {{Type::Coin, 10}, {Type::Gem, 2}};
    IdleEngine& id = Build();

    EXPECT_THAT(id.resourceUIs.Keys(), ElementsAre(Type::Gem, Type::Coin));
    engine::Transform* holder = &id.resourceHolder->GetTransform();
    ASSERT_EQ(holder->ChildCount(), 2);
    // Addresses are compared because both entries come from the same template.
    EXPECT_EQ(&holder->GetChild(0)->GetObject(), id.resourceUIs.Find(Type::Gem)->Get());
    EXPECT_EQ(&holder->GetChild(1)->GetObject(), id.resourceUIs.Find(Type::Coin)->Get());

    // The tagged image gets the icon; the entry's own (untagged) image keeps none.
    engine::SceneObject* gemEntry = id.resourceUIs.Find(Type::Gem)->Get();
    EXPECT_EQ(gemEntry->GetTransform()
                  .Find("Icon")
                  ->GetObject()
                  .GetComponent<engine::Image>()
                  ->sprite.name,
              "gem");
    EXPECT_EQ(gemEntry->GetComponent<engine::Image>()->sprite.name, "");
    EXPECT_EQ(Shown(Type::Gem), "2");
    EXPECT_EQ(Shown(Type::Coin), "10");

    EXPECT_TRUE(id.Consume({{Type::Coin, 3}}));
    EXPECT_EQ(Shown(Type::Coin), "7");
    // The list keeps its own order, Coin then Gem, although the dashboard shows Gem first.
    EXPECT_THAT(id.resourcesTmp, ElementsAre(testing::Field(&Utils::ResourceCount::n, 7),
                                             testing::Field(&Utils::ResourceCount::n, 2)))
        << "the editor list mirrors the wallet";
}

TEST_F(IdleEngineTest, AKindWithoutIconIsCountedButNotShown) {
    setup.icons = {Type::Coin};
    setup.counts = {{Type::Gem, 5}};
    IdleEngine& id = Build();
    EXPECT_TRUE(id.Consume({{Type::Gem, 1}}));
    // Refreshing must cope with a wallet kind that has no dashboard entry.
    id.UpdateDashBoard();
    EXPECT_THAT(id.resourceUIs.Keys(), ElementsAre(Type::Coin));
    EXPECT_EQ(id.resourceHolder->GetTransform().ChildCount(), 1);
    EXPECT_EQ(*id.resources.Find(Type::Gem), 4);
}

TEST_F(IdleEngineTest, EntryTemplateWithoutTaggedImageIsReported) {
    engine::test::TempFolder::WriteText(assets / "templates" / "ResourceUI.json", R"({
        "template": "ResourceUI",
        "root": {"name": "ResourceUI", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                 "children": [{"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}})");
    // SetUp has already set this root with the usual template. It is set again after the file is
    // rewritten and before Build(), which looks the template up.
    engine::AssetDatabase::SetRoot(assets.path);
    setup.icons = {Type::Coin};
    IdleEngine& id = Build();
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("IdleEngine: dashboard entry template \"ResourceUI\" has no image "
                            "tagged DashBoardImage"));
    EXPECT_EQ(Shown(Type::Coin), "0") << "the count still shows";
    // The entry's background is the only image in this scene; the icon must not end up there
    // instead.
    EXPECT_EQ(id.GetScene().FindObjectOfType<engine::Image>()->sprite.name, "");
}

// --- Debug keys ----------------------------------------------------------------------------------

TEST_F(IdleEngineTest, SpaceFreezesAndReleasesTime) {
    Build();
    PressAndFrame("space");
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // This press is handled while time is frozen, so key handling must not depend on scaled time.
    PressAndFrame("space");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(IdleEngineTest, ReloadKeysRebuildTheActiveSceneByName) {
    struct Case {
        const char* key;
        int coinsAfter;
        const char* why;
    };
    // Build() stores 10 coins and Consume leaves 6 in the wallet. "r" brings back the stored 10,
    // while "t" stores the 6 before reloading.
    for (const Case& c : {Case{"r", 10, "nothing saved: the level as it started"},
                          Case{"t", 6, "saved first: the reloaded level restores the save"}}) {
        SCOPED_TRACE(c.key);
        setup.counts = {{Type::Coin, 10}};
        Build("Level3");
        Id().Consume({{Type::Coin, 4}});
        // Only the scene source counts in `builds`; Build() makes its scene directly. Any increase
        // therefore comes from a reload.
        const int before = builds;
        PressAndFrame(c.key);
        EXPECT_EQ(builds, before + 1);
        EXPECT_EQ(Scene().Name(), "Level3");
        EXPECT_EQ(*Id().resources.Find(Type::Coin), c.coinsAfter) << c.why;
    }
    Frames(3);
    EXPECT_EQ(builds, 2) << "one reload per press";
}

// --- State summary -------------------------------------------------------------------------------

TEST_F(IdleEngineTest, StateSummaryKeepsWalletOrder) {
    setup.icons = {Type::Gem};
    setup.counts = {{Type::Gem, 4}};
    engine::Settings::SetInt("Level", 3);
    Build();
    const auto state = engine::StateReport::Build();
    // The wallet lists every kind with numeric amounts, while the dashboard lists only kinds with
    // an icon and gives the label text as a string.
    EXPECT_EQ(state["wallet"],
              nlohmann::json::parse(R"([{"type": "Gem", "n": 4}, {"type": "Coin", "n": 0}])"));
    EXPECT_EQ(state["dashboard"], nlohmann::json::parse(R"([{"type": "Gem", "text": "4"}])"));
    EXPECT_EQ(state["levelLabel"], "Level - 3");
}

}  // namespace
}  // namespace game::test
