// The cart train: placing and linking carts, following the player's recorded path a fixed
// number of moving frames later, wheels, fill visuals, the full test and bad cart data.
#include <gmock/gmock.h>

#include "engine/platform/Log.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;
using ::testing::HasSubstr;

// Compares by the distance between the points, not axis by axis, so one tolerance of 1e-4 covers
// all three coordinates together.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

// The angle of the whole rotation, without its axis or direction. It equals the sum of the steps
// only while that sum stays under a full turn, as the 12 steps of 10 degrees below do.
float WheelAngle(const Cart& c) {
    return glm::degrees(glm::angle(c.wheels->LocalRotation()));
}

class CartTrainTest : public PlayerFixture {};

TEST_F(CartTrainTest, CartsAreLinkedBehindThePlayerAndReplayItsPathLater) {
    Load();
    PlayerCTRL& p = Player();
    engine::SceneObject* c0 = p.AddCart();
    engine::SceneObject* c1 = p.AddCart();
    ASSERT_TRUE(c0 && c1);
    EXPECT_EQ(p.CartCount(), 2);
    ExpectNear(c0->GetTransform().Position(), Vec3(0, 0, -1.2f),
               "cart 0 starts 1.2 behind the player");
    ExpectNear(c1->GetTransform().Position(), Vec3(0, 0, -2.4f), "cart 1 starts 1.2 behind cart 0");
    FollowTrace* t0 = c0->GetComponent<FollowTrace>();
    FollowTrace* t1 = c1->GetComponent<FollowTrace>();
    EXPECT_EQ(p.follower.Get(), t0);
    EXPECT_EQ(t0->follower.Get(), t1);
    EXPECT_EQ(t1->follower.Get(), nullptr);

    // Walk forward (the camera looks along +z); the fixture cart keeps 3 poses.
    std::vector<Vec3> player{Vec3(0)};
    // The axis keeps its value from frame to frame until it is set again, so this one call drives
    // all twelve frames.
    engine::Input::SetAxis("Vertical", 1);
    for (int f = 1; f <= 12; ++f) {
        Frames(1);
        // Index 0 holds the start, so player[f] is the place after frame f and the lookups after
        // the loop can subtract the delay directly.
        player.push_back(p.GetTransform().Position());
        if (f <= 3)
            ExpectNear(c0->GetTransform().Position(), Vec3(0, 0, -1.2f),
                       "cart 0 waits 3 moving frames");
        // Cart 1 replays cart 0: its own place, then cart 0's, then the player's path.
        if (f <= 3)
            ExpectNear(c1->GetTransform().Position(), Vec3(0, 0, -2.4f),
                       "cart 1 waits 3 moving frames");
        // Cart 0 stood at -1.2 through frame 3, and cart 1 shows cart 0's pose of 3 moves earlier,
        // so frames 4 to 6 replay that standing place. From frame 7 on cart 1 reaches the player's
        // path, starting with player[1].
        if (f > 3 && f <= 6)
            ExpectNear(c1->GetTransform().Position(), Vec3(0, 0, -1.2f),
                       "then takes cart 0's place");
    }
    // One frame lasts 1/30 s here, so the first step is 7 / 30, about 0.233.
    EXPECT_NEAR(player[1].z, 7.0f / 30, 1e-4f) << "walking speed 7 along the camera's heading";
    ExpectNear(c0->GetTransform().Position(), player[12 - 3],
               "cart 0 shows the pose of 3 moves ago");
    ExpectNear(c1->GetTransform().Position(), player[12 - 6],
               "cart 1 shows the pose of 6 moves ago");
    // Twelve moves have passed through the trace, yet it still holds 3 poses: each move adds one
    // and gives one up. A growing trace would lengthen the delay.
    EXPECT_EQ(t0->TraceCount(), 3) << "the ring keeps its length";
    // Index [0] on the returned pointer is the cart itself. The wheels turn in the 3 waiting
    // frames too: 12 steps of 10 degrees make 120, where 9 would make 90.
    EXPECT_NEAR(WheelAngle(c0->GetComponent<Cart>()[0]), 120.0f, 0.01f)
        << "10 degrees per trace step";

    // Standing still, and inputs under 0.1: no trace step, so the train and wheels stay.
    const Vec3 before = c0->GetTransform().Position();
    const Vec3 playerBefore = p.GetTransform().Position();
    const float wheels = WheelAngle(*c0->GetComponent<Cart>());
    for (float v : {0.0f, 0.05f}) {
        engine::Input::SetAxis("Vertical", v);
        Frames(5);
    }
    ExpectNear(c0->GetTransform().Position(), before, "the carts stand still");
    // Compared exactly, since without a trace step the rotation must not be touched at all.
    EXPECT_EQ(WheelAngle(*c0->GetComponent<Cart>()), wheels);
    // Only the pass with 0.05 moves the player: 5 frames * 0.05 * 7 / 30 is about 0.058. The
    // player's walk has no such threshold, so it can creep ahead of a standing train.
    EXPECT_NEAR(p.GetTransform().Position().z - playerBefore.z, 5 * 0.05f * 7 / 30, 1e-4f)
        << "a small input still walks the player";
}

TEST_F(CartTrainTest, FillVisualFollowsTheFillRatioAndTheVisualsSizes) {
    Load();
    engine::SceneObject* o = Player().AddCart();
    Cart& cart = *o->GetComponent<Cart>();
    // Replace the template's visuals by ones with the given numbers of children.
    auto visuals = [&](std::vector<int> sizes) {
        // Only the list is emptied; the earlier visuals stay in the scene under resourceShow, so
        // the expected indices count from the listed ones alone.
        cart.cartFills.clear();
        for (int n : sizes) {
            engine::SceneObject* v = Scene().CreateObject("v", cart.resourceShow.Get());
            for (int k = 0; k < n; ++k) Scene().CreateObject("g", &v->GetTransform());
            cart.cartFills.push_back(v);
        }
    };
    // The fill ratio first sets a level: none at 0 gems (-1), 1 from half full (5 of 10), 2 by 9
    // of 10 but not yet at 8. The first visual up to that level with enough children then wins:
    // with sizes 3, 6, 10 and capacity 5, 4 gems give level 1, visual 0 is too small, and visual 1
    // is shown.
    struct Case {
        std::vector<int> sizes;
        int capacity, gems, expected;
    };
    // Visuals without children never have enough, so they show the level itself.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 10, 0, -1}, {{0, 0, 0}, 10, 4, 0}, {{0, 0, 0}, 10, 5, 1},
        {{0, 0, 0}, 10, 8, 1},  {{0, 0, 0}, 10, 9, 2}, {{10, 10, 10}, 10, 9, 0},
        {{3, 6, 10}, 5, 3, 0},  {{3, 6, 10}, 5, 4, 1}, {{3, 6, 10}, 5, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", gems " << c.gems);
        visuals(c.sizes);
        EXPECT_EQ(cart.FillIndexFor(c.gems, c.capacity), c.expected);
    }
}

TEST_F(CartTrainTest, UpdateCartShowsOneFillPerCartAndIsFullCountsTheWallet) {
    Load();
    PlayerCTRL& p = Player();  // capacity 2, at most 3 carts
    p.AddCart();
    p.AddCart();
    p.AddCart();
    Fill(0, 2);
    Fill(1, 1);
    CartAt(2).GetObject().SetActive(false);  // hidden carts are left alone
    p.UpdateCart();
    // The template's visuals hold 1, 2 and 4 gems: the smallest that holds the gems wins.
    EXPECT_EQ(CartAt(0).ShownFill(), 1) << "level 2, but visual 1 already shows 2 gems";
    EXPECT_EQ(CartAt(1).ShownFill(), 0) << "level 1, but visual 0 already shows 1 gem";
    EXPECT_EQ(CartAt(2).ShownFill(), -1);
    EXPECT_EQ(p.CarriedGems(), 3);

    // The carts still hold 3 gems in every pass; only the wallet changes. The limit is 3 carts * 2
    // gems = 6, with the hidden cart counted in, so 5 is not full and 6 is.
    for (auto [gems, full] : {std::pair{5, false}, {6, true}, {40, true}}) {
        SetGems(gems);
        EXPECT_EQ(p.IsFull(), full) << gems << " gems";
        // The label is brought up to date by a frame, not by SetGems, so it is read only after one
        // has run.
        Frames(1);
        EXPECT_EQ(p.gemCount->ActiveSelf(), full) << "the full label follows IsFull";
    }
}

TEST_F(CartTrainTest, AnEmptiedTrainIsRelinkedByTheNextCart) {
    Load();
    PlayerCTRL& p = Player();
    p.AddCart();
    p.AddCart();
    for (engine::Transform* c : Carts().Children()) Scene().Destroy(&c->GetObject());
    Frames(1);
    EXPECT_EQ(p.follower.Get(), nullptr) << "a destroyed follower counts as none";
    engine::SceneObject* fresh = p.AddCart();
    EXPECT_EQ(p.follower.Get(), fresh->GetComponent<FollowTrace>());
    engine::Input::SetAxis("Vertical", 1);
    // Five frames outlast the 3-move delay: the new cart, placed at -1.2, leaves its place on the
    // fourth. With three frames or fewer the check below would fail even on a sound chain.
    Frames(5);  // the chain is walked again without touching the destroyed carts
    EXPECT_GT(fresh->GetTransform().Position().z, -1.2f);
}

TEST_F(CartTrainTest, ACartTemplateWithoutItsComponentsIsRefusedByName) {
    Load();
    PlayerCTRL& p = Player();
    p.cartPrefab = {"CartWithoutTrace", engine::AssetDatabase::FindTemplate("CartWithoutTrace")};
    EXPECT_EQ(p.AddCart(), nullptr);
    // The refused cart is looked for only after a frame has passed, so the count shows what stays
    // in the train.
    Frames(1);
    EXPECT_EQ(p.CartCount(), 0) << "the half-made cart is not left in the train";
    EXPECT_EQ(p.follower.Get(), nullptr);
    // Reads the last log line, so neither the refusal nor the frame after it may log anything
    // later.
    EXPECT_THAT(engine::Log::Lines().back(), HasSubstr("\"CartWithoutTrace\" has no FollowTrace"));
}

TEST_F(CartTrainTest, TheLoaderRefusesTraceCapacityAndFillLimits) {
    std::vector<std::string> errors;
    engine::SceneLoader::Load("BadLimits", errors);
    // All three faults are reported from one load, in a fixed order, so the loader must not stop
    // at the first. Asserted, because the lines below index into the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(
        errors[0],
        HasSubstr("\"Trace\", FollowTrace.behindSteps: behindSteps must be in 1..1000, got 0"));
    EXPECT_THAT(
        errors[1],
        HasSubstr("\"Player\", PlayerCTRL.cartCapacity: cartCapacity must be in 1..100, got 0"));
    // Three entries match the fill levels 0 to 2 that FillIndexFor can give.
    EXPECT_THAT(errors[2], HasSubstr("\"Cart\", Cart: cartFills needs at least 3 entries"));
}

}  // namespace
}  // namespace game::test
