// Brick, board and simple bridges on the bridges fixture scene: bricks in rows of three at
// local z 0..9 (listed last row first, so the build order comes from the sort).
#include "game/bridges/Brick.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_Bridge.h"
#include "game/persistence/SaveFile.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Status = Facility::Status;
using Type = Resource::Type;

// The accessors look their object up by path on every call, so they stay usable after a test loads
// the scene again. A reference kept from before a Load does not.
class BridgesTest : public FacilityScene {
  protected:
    BridgesTest() : FacilityScene("Bridges") {}
    BridgeBrick& Bricks() { return Get<BridgeBrick>("BrickBridge"); }
    BridgeBoard& Board() { return Get<BridgeBoard>("BoardBridge"); }
    std::string Label() { return Get<engine::Text>("BrickBridge/LabelHolder/Cost").text; }
    float BackZ() { return Obj("BrickBridge/Back").GetTransform().LocalPosition().z; }
    // Names in the order the bricks were built, so an index here is a position in the build order.
    std::vector<std::string> BuiltNames() {
        std::vector<std::string> out;
        for (auto& b : Bricks().Built()) out.push_back(b->GetObject().name);
        return out;
    }
};

TEST_F(BridgesTest, CostMinusOneIsOneGemPerBrickAndTheOrderFollowsZ) {
    EXPECT_EQ(Bricks().cost, 30);
    EXPECT_EQ(Label(), "0/30");
    const auto& children = Obj("BrickBridge/Bridge").GetTransform().Children();
    ASSERT_EQ(children.size(), 30u);
    std::vector<std::string> first;
    for (int i = 0; i < 6; ++i) first.push_back(children[size_t(i)]->GetObject().name);
    EXPECT_THAT(first, ElementsAre("r0a", "r0b", "r0c", "r1a", "r1b", "r1c"))
        << "equal z keep child order";
    EXPECT_NEAR(Obj("BrickBridge/Bridge/r0a").GetTransform().Position().y, -10, 1e-5)
        << "sunk below its place";
}

TEST_F(BridgesTest, TicksPayUpToStepCostAndEachGemRaisesABrick) {
    // Twelve gems at up to five a tick are taken as 5, 5 and 2, which gives three labels and three
    // light impacts.
    SetWallet(0, 12);
    Get<FacilityHolder>("BrickBridge/Circle").TapParent();
    std::vector<std::string> labels;
    for (int frame = 0; frame < 6 * 30; ++frame) {
        Frames(1);
        // Sampled after every frame and stored only on a change, so the list is the sequence of
        // payments however many frames lie between them.
        if (labels.empty() || labels.back() != Label()) labels.push_back(Label());
    }
    EXPECT_THAT(labels, ElementsAre("5/30", "10/30", "12/30"));
    EXPECT_EQ(Wallet(Type::Gem), 0);
    EXPECT_EQ(Felt("impact Light"), 3);
    EXPECT_EQ(Bricks().Built().size(), 12u);
    // Index 3 is the fourth brick: r0a, r0b and r0c fill the first row, then r1a opens the second.
    EXPECT_EQ(BuiltNames()[3], "r1a");
    EXPECT_NEAR(Obj("BrickBridge/Bridge/r3c").GetTransform().Position().y, 0, 1e-4)
        << "risen into place";
    EXPECT_NEAR(Obj("BrickBridge/Bridge/r4a").GetTransform().Position().y, -10, 1e-4)
        << "not paid yet";
    // Twelve bricks at three a row fill the rows at z 0, 1, 2 and 3, so the barrier stands at 3
    // and the pad two units behind it, at 1.
    EXPECT_FLOAT_EQ(BackZ(), 3) << "four complete rows";
    EXPECT_FLOAT_EQ(Obj("BrickBridge/Circle").GetTransform().LocalPosition().z, 1);
    EXPECT_EQ(Bricks().GetStatus(), Status::Constructing);
}

TEST_F(BridgesTest, TheFrontIsTheLastBrickOfTheLastCompleteRow) {
    struct Case {
        int bricks;
        float frontZ;
    };
    // Built one call at a time, so each case adds to the one before.
    const Case cases[] = {{1, 0}, {2, 0}, {4, 0}, {6, 1}, {7, 1}, {9, 2}};
    // paidCost is the running total while the coroutine takes only the bricks to add: the case of
    // 4 follows the case of 2 and so passes 4 - 2 = 2.
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bricks);
        Bricks().paidCost = c.bricks;
        // No frame runs between this call and the checks, so with true the coroutine must finish
        // its building inside StartCoroutine.
        Bricks().StartCoroutine(Bricks().UpdateConstructionCoroutine(c.bricks - done, true));
        done = c.bricks;
        EXPECT_EQ(Bricks().Built().size(), size_t(c.bricks));
        // Whole rows count, not bricks: 7 bricks make two full rows and one loose brick, so the
        // front is at z 1. With 1 or 2 bricks no row is full and it stays at 0.
        EXPECT_FLOAT_EQ(BackZ(), c.frontZ);
        EXPECT_FLOAT_EQ(Obj("BrickBridge/LabelHolder").GetTransform().LocalPosition().z, c.frontZ);
    }
}

// In play the pad, the barrier and the label glide on to a new row (a player sees the pad move
// and follows it) instead of jumping; a load still puts them there at once (above).
TEST_F(BridgesTest, InPlayTheFrontGlidesOnToANewRow) {
    SetWallet(0, 6);  // a first tick of five closes the first row, the sixth brick the second
    Get<FacilityHolder>("BrickBridge/Circle").TapParent();
    const char* front[] = {"BrickBridge/Circle", "BrickBridge/Back", "BrickBridge/LabelHolder"};
    float last[3], biggestStep[3] = {0, 0, 0};
    int moving = 0;  // frames in which the pad was under way
    for (int i = 0; i < 3; ++i) last[i] = Obj(front[i]).GetTransform().LocalPosition().z;
    for (int frame = 0; frame < 4 * 30; ++frame) {
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            const float now = Obj(front[i]).GetTransform().LocalPosition().z;
            // Keeps the largest move of a single frame. The final position alone could not tell a
            // glide from a jump.
            biggestStep[i] = std::max(biggestStep[i], std::abs(now - last[i]));
            if (i == 0 && now != last[i]) ++moving;
            last[i] = now;
        }
    }
    EXPECT_FLOAT_EQ(last[0], -1) << "two rows built: the pad two units behind the second";
    EXPECT_FLOAT_EQ(last[1], 1);
    EXPECT_FLOAT_EQ(last[2], 1);
    // Rows are one unit apart, so going from the first to the second in a single frame would be a
    // step of 1, well over this limit.
    for (int i = 0; i < 3; ++i) EXPECT_LT(biggestStep[i], 0.25f) << front[i] << " jumped";
    EXPECT_GE(moving, int(BridgeBrick::kGlideSeconds * 30)) << "seen on its way";
}

TEST_F(BridgesTest, RestoringBuildsAtOnceAndCompletesWhenEverythingIsPaid) {
    BridgeBrick& b = Bricks();
    b.paidCost = 7;
    b.StartCoroutine(b.UpdateConstructionCoroutine(7, true));
    EXPECT_EQ(b.Built().size(), 7u) << "no waiting";
    EXPECT_EQ(Label(), "7/30");
    // The bricks count as built at once, but their height is checked only after these 0.75
    // seconds.
    FramesOf(3, 0.25f);
    // r2a is the seventh brick: two full rows of three, plus one.
    EXPECT_NEAR(Obj("BrickBridge/Bridge/r2a").GetTransform().Position().y, 0, 1e-4);
    EXPECT_EQ(b.GetStatus(), Status::Constructing);

    b.paidCost = 30;
    // Adds the 23 bricks still missing after the first 7. Reaching the full cost also hides the
    // barrier and the label.
    b.StartCoroutine(b.UpdateConstructionCoroutine(23, true));
    EXPECT_EQ(b.GetStatus(), Status::Completed);
    EXPECT_FALSE(Obj("BrickBridge/Back").ActiveSelf());
    EXPECT_FALSE(Obj("BrickBridge/LabelHolder").ActiveSelf());
    SetWallet(0, 10);
    Get<FacilityHolder>("BrickBridge/Circle").TapParent();
    Seconds(2);
    EXPECT_EQ(Wallet(Type::Gem), 10) << "a complete bridge takes nothing";
}

TEST_F(BridgesTest, ACostBelowTheBrickCountCompletesWithBricksLeftBelow) {
    BridgeBrick& b = Bricks();
    // Overrides the cost of 30 taken from the brick count. The payment must stop at 4 although a
    // tick can take five and the wallet holds 20, which leaves 16 gems and 30 - 4 = 26 bricks
    // waiting.
    b.cost = 4;
    SetWallet(0, 20);
    Get<FacilityHolder>("BrickBridge/Circle").TapParent();
    Run(3);
    EXPECT_EQ(b.paidCost, 4);
    EXPECT_EQ(Wallet(Type::Gem), 16);
    EXPECT_EQ(b.GetStatus(), Status::Completed);
    EXPECT_EQ(b.Waiting(), 26u);
    EXPECT_NEAR(Obj("BrickBridge/Bridge/r9a").GetTransform().Position().y, -10, 1e-4);
}

TEST_F(BridgesTest, ABridgeChildWithoutABrickIsALoadError) {
    const auto errors = LoadErrors("BadBridge");
    // Exactly one error is expected, naming the object, the component and the child at fault.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("object \"Broken\", BridgeBrick: "));
    EXPECT_THAT(errors[0], HasSubstr("\"Plank\""));
    EXPECT_THAT(errors[0], HasSubstr("has no Brick component"));
}

// --- Board bridge
// ---------------------------------------------------------------------------------

TEST_F(BridgesTest, BoardStagesFollowTheRemainingShare) {
    BridgeBoard& board = Board();
    // Joins the active children in a fixed order, so one comparison also catches an object that
    // should be hidden.
    auto shown = [&] {
        std::string s;
        for (const char* n : {"Low", "High", "Complete", "Gate", "Smoke"})
            if (Obj(std::string("BoardBridge/") + n).ActiveSelf())
                s += std::string(s.empty() ? "" : "+") + n;
        return s;
    };
    EXPECT_EQ(shown(), "Gate") << "nothing before the first payment";
    // The only tap in this test: the later payments start when the wallet is refilled, without
    // tapping again.
    Get<FacilityHolder>("BoardBridge/Area").TapParent();
    FramesOf(1, 0.25f);
    EXPECT_EQ(shown(), "Gate") << "an empty wallet changes no stage";

    SetWallet(0, 3);
    Seconds(1);
    // The board costs 10, so 3 paid leaves 7, a share of 0.7. Above one half the low board shows,
    // below it the high one.
    EXPECT_EQ(board.RemainCost(), 7);
    EXPECT_EQ(shown(), "Low+Gate") << "0.7";
    SetWallet(0, 5);
    Seconds(1);
    EXPECT_EQ(board.RemainCost(), 2);
    EXPECT_EQ(shown(), "High+Gate") << "0.2";
    // Changes only what is shown, not what is owed: the 9 gems set next still pay just the 2
    // remaining and leave 7.
    board.ShowBoard(5);
    EXPECT_EQ(shown(), "Low+Gate") << "exactly half still shows the low board";
    SetWallet(0, 9);
    Seconds(1);
    EXPECT_EQ(Wallet(Type::Gem), 7);
    EXPECT_EQ(shown(), "Complete+Smoke");
    EXPECT_EQ(board.GetStatus(), Status::Constructing) << "paying does not change the status";
    // The board is still tapped and gems are at hand, yet a fully paid board must take no more.
    Seconds(2);
    EXPECT_EQ(Wallet(Type::Gem), 7);
}

// --- Simple bridge
// --------------------------------------------------------------------------------

TEST_F(BridgesTest, SimpleBridgeIsPaidInOneGoAndSmokes) {
    auto& bridge = Get<Facility_Bridge>("SimpleBridge");
    // Two gems do not cover the price of 3, so this tap must neither complete the bridge nor start
    // the smoke.
    SetWallet(0, 2);
    Get<FacilityHolder>("SimpleBridge/Area").TapParent();
    EXPECT_EQ(bridge.GetStatus(), Status::Constructing);
    EXPECT_FALSE(Obj("SimpleBridge/Smoke").ActiveSelf());
    SetWallet(0, 3);
    Get<FacilityHolder>("SimpleBridge/Area").TapParent();
    EXPECT_EQ(bridge.GetStatus(), Status::Completed);
    EXPECT_EQ(Wallet(Type::Gem), 0);
    EXPECT_TRUE(Obj("SimpleBridge/Smoke").ActiveSelf());
    EXPECT_NEAR(bridge.objHolder->GetTransform().LocalScale().x, 2, 1e-5) << "the completed model";
}

// --- Saved progress
// -------------------------------------------------------------------------------

// What was paid into a board bridge and whether the one-go bridge was paid survive a restart,
// as a brick bridge's payment does: the stage comes back (a finished board passable, its gate
// gone) without the puff of smoke that finishing made.
TEST_F(BridgesTest, BoardAndOneGoBridgesComeBackAsPaidAfterARestart) {
    struct Case {
        int boardPaid;
        bool simplePaid;
        const char* stage;
    };
    // With a cost of 10 these leave 7, 2 and 0 to pay, one case for each stage. The last expects
    // no Smoke, unlike a board finished in play.
    const Case cases[] = {{3, false, "Low+Gate"}, {8, true, "High+Gate"}, {10, true, "Complete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Load("Bridges");
        SetWallet(0, c.boardPaid);
        Get<FacilityHolder>("BoardBridge/Area").TapParent();
        Seconds(1);
        // Checks that the payment went through before saving; otherwise the comparisons after the
        // reload would mean nothing.
        ASSERT_EQ(Board().RemainCost(), 10 - c.boardPaid);
        if (c.simplePaid) {
            SetWallet(0, 3);
            Get<FacilityHolder>("SimpleBridge/Area").TapParent();
        }
        Id().Save();

        // Replaces the scene, so everything below is looked up afresh and shows what came from the
        // save.
        Load("Bridges");
        EXPECT_EQ(Board().RemainCost(), 10 - c.boardPaid);
        std::string shown;
        for (const char* n : {"Low", "High", "Complete", "Gate", "Smoke"})
            if (Obj(std::string("BoardBridge/") + n).ActiveSelf())
                shown += std::string(shown.empty() ? "" : "+") + n;
        EXPECT_EQ(shown, c.stage);
        EXPECT_EQ(Board().Profile().done, c.boardPaid == 10);
        auto& simple = Get<Facility_Bridge>("SimpleBridge");
        EXPECT_EQ(simple.GetStatus(), c.simplePaid ? Status::Completed : Status::Constructing);
        EXPECT_NEAR(simple.objHolder->GetTransform().LocalScale().x, c.simplePaid ? 2 : 1, 1e-5)
            << "the completed model, or still the gate";
        EXPECT_FALSE(Obj("SimpleBridge/Smoke").ActiveSelf()) << "no smoke for a restore";
        // All gems were spent before the save, so a refund on loading would show up here.
        EXPECT_EQ(Wallet(Type::Gem), 0) << "nothing paid again, nothing given back";

        // A second restart keeps it: the restored progress is saved again.
        Id().Save();
        // Nothing was paid since the first reload, so this save holds only restored progress; it
        // would be lost here if restoring did not put it back into what gets saved.
        Load("Bridges");
        EXPECT_EQ(Board().RemainCost(), 10 - c.boardPaid);
        EXPECT_EQ(Get<Facility_Bridge>("SimpleBridge").GetStatus(),
                  c.simplePaid ? Status::Completed : Status::Constructing);
        // Without this the next case would load the progress of this one instead of starting with
        // unpaid bridges.
        std::filesystem::remove(SaveFile::Path());
    }
}

}  // namespace
}  // namespace game::test
