// Bezier flights: the arc and its timing, moving and lost destinations, the order of the end
// reports, the spin, and the two completion operations.
#include <gmock/gmock.h>

#include "engine/core/Time.h"
#include "game/resources/Resource.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;

// The flights component reports each finished flight through myEvent, and the fixture keeps a
// record of those reports, so tests can check their order, their frame and whether the destination
// was lost.
class PlayBezierTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Load();
        Flights().myEvent.calls.clear();  // tests listen themselves unless they wire a hook
        Flights().myEvent.AddListener([this](const engine::HookArg&) {
            // CurItem is the flight being reported, so it is read inside the hook and what matters
            // is copied out. A flight whose object is gone is recorded with an empty name.
            const BezierComponentClass* f = Flights().CurItem();
            ASSERT_NE(f, nullptr);
            ended.push_back({f->orginalTransform ? f->orginalTransform->GetObject().name : "",
                             f->invalid, engine::Time::FrameCount()});
        });
    }
    engine::SceneObject& Make(const std::string& name, Vec3 at) {
        engine::SceneObject* o = Scene().CreateObject(name);
        o->GetTransform().SetPosition(at);
        return *o;
    }
    struct Ended {
        std::string name;
        bool invalid;
        uint64_t frame;
    };
    std::vector<Ended> ended;
};

TEST_F(PlayBezierTest, AFlightArcsOverTheMidpointAndLandsAfterOneSecond) {
    engine::SceneObject& piece = Make("piece", Vec3(0, 0, 0));
    engine::SceneObject& dest = Make("dest", Vec3(4, 0, 0));
    // The probe is never added to the component, so the curve can be sampled without moving the
    // piece. At t = 0.5 the chord gives (2, 0, 0) and the height adds 6 / 2 = 3.
    BezierComponentClass probe(piece, dest, 6);
    probe.t = 0.5f;
    EXPECT_NEAR(glm::length(probe.CurrentPos() - Vec3(2, 3, 0)), 0, 1e-5f)
        << "h / 2 above the chord's midpoint";

    Flights().AddAnim(piece, dest, 6);
    const uint64_t start = engine::Time::FrameCount();
    EXPECT_EQ(piece.GetTransform().Position(), Vec3(0)) << "the first move is in the next frame";
    // 29 steps of 1/30 come to about 0.97 seconds, just short of landing. Thirty float steps may
    // sum to slightly under 1, hence the two further frames.
    Frames(29);
    EXPECT_TRUE(ended.empty());
    EXPECT_GT(piece.GetTransform().Position().y, 0.0f) << "in the air on the way";
    Frames(2);  // one second of frames, plus one for the float sum's last step
    ASSERT_EQ(ended.size(), 1u) << "reported once";
    EXPECT_FALSE(ended[0].invalid);
    EXPECT_LE(ended[0].frame - start, 31u);
    EXPECT_EQ(piece.GetTransform().Position(), Vec3(4, 0, 0))
        << "put on the end point before the hook";
    EXPECT_TRUE(Flights().Flights().empty());
}

TEST_F(PlayBezierTest, AMovingDestinationIsMetWhereItIsInTheLastFrame) {
    engine::SceneObject& piece = Make("piece", Vec3(0));
    engine::SceneObject& dest = Make("dest", Vec3(0, 0, 5));
    Flights().AddAnim(piece, dest, 3);
    Vec3 at = dest.GetTransform().Position();
    // The frame limit ends the loop if no report comes, so a fault fails the test and does not
    // hang it.
    while (ended.empty() && engine::Time::FrameCount() < 100) {
        at += Vec3(0.2f, 0, 0);
        dest.GetTransform().SetPosition(at);
        Frames(1);
    }
    ASSERT_EQ(ended.size(), 1u);
    // The destination moves before each frame, so an exact match means the end point was read in
    // the landing frame and not stored at the start.
    EXPECT_EQ(piece.GetTransform().Position(), at);
}

TEST_F(PlayBezierTest, ALostDestinationEndsTheFlightWhereItIsWithTheHookMarkedInvalid) {
    engine::SceneObject& piece = Make("piece", Vec3(0));
    engine::SceneObject& dest = Make("dest", Vec3(6, 0, 0));
    Flights().AddAnim(piece, dest, 3);
    Frames(10);
    Scene().Destroy(&dest);
    Frames(1);  // the destination is still there in this frame and goes at its end
    EXPECT_TRUE(ended.empty());
    const Vec3 stopped = piece.GetTransform().Position();
    Frames(1);  // the flight notices in the next one
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].invalid);
    EXPECT_EQ(piece.GetTransform().Position(), stopped) << "not moved once the destination is gone";
    EXPECT_TRUE(Flights().Flights().empty());
}

TEST_F(PlayBezierTest, FlightsEndingTogetherAreReportedInTheOrderAdded) {
    engine::SceneObject& dest = Make("dest", Vec3(3, 0, 0));
    for (const char* name : {"first", "second", "third"})
        Flights().AddAnim(Make(name, Vec3(0)), dest, 2);
    // A listener that starts a new flight: it joins the list and moves from the next frame.
    engine::SceneObject& late = Make("late", Vec3(0));
    // Three flights end together and each calls the listener; the flag limits it to one new
    // flight, so the list must hold exactly one afterwards.
    bool added = false;
    Flights().myEvent.AddListener([&](const engine::HookArg&) {
        if (!added) Flights().AddAnim(late, dest, 2);
        added = true;
    });
    while (ended.size() < 3 && engine::Time::FrameCount() < 100) Frames(1);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0].name, "first");
    EXPECT_EQ(ended[1].name, "second");
    EXPECT_EQ(ended[2].name, "third");
    // The first and third share a frame, so the order comes from the list and not from separate
    // landing times.
    EXPECT_EQ(ended[0].frame, ended[2].frame);
    ASSERT_EQ(Flights().Flights().size(), 1u);
    EXPECT_EQ(late.GetTransform().Position(), Vec3(0))
        << "added during the hook, not moved in that frame";
    Frames(1);
    EXPECT_NE(late.GetTransform().Position(), Vec3(0));
}

TEST_F(PlayBezierTest, AllAxesSpinTheSameWayBy180To360Degrees) {
    engine::SceneObject& piece = Make("piece", Vec3(0));
    engine::SceneObject& dest = Make("dest", Vec3(1, 0, 0));
    // The spin is drawn at random for each flight, so many samples are taken. The seed is in units
    // of 180 degrees, which puts its size between 1 and 2 on every axis.
    for (int k = 0; k < 40; ++k) {
        const Vec3 s = BezierComponentClass(piece, dest, 2).RotSeed();
        EXPECT_TRUE((s.x > 0 && s.y > 0 && s.z > 0) || (s.x < 0 && s.y < 0 && s.z < 0))
            << "one sign";
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(std::fabs(s[i]) * 180, 180.0f);
            EXPECT_LE(std::fabs(s[i]) * 180, 360.0f);
        }
    }
}

TEST_F(PlayBezierTest, CommitCollectStoresTheGemInTheCartAndRefreshesTheFill) {
    // Removing the fixture's recorder leaves the call below as the hook's one handler. It names
    // the component and method as text, so this also covers the lookup by name; the list `ended`
    // stays empty here.
    Flights().myEvent.RemoveAllListeners();
    Flights().myEvent.calls.push_back({&Flights().GetObject(), "PlayBezier", "CommitCollect", {}});
    engine::SceneObject* cart = Player().AddCart();
    engine::SceneObject* gem =
        engine::Instantiate(Scene(), {"Gem", engine::AssetDatabase::FindTemplate("Gem")});
    engine::SceneObject* lost =
        engine::Instantiate(Scene(), {"Gem", engine::AssetDatabase::FindTemplate("Gem")});
    engine::SceneObject& gone = Make("gone", Vec3(2, 0, 0));
    Flights().AddAnim(*gem, *cart, 3);
    Flights().AddAnim(*lost, gone, 3);
    Frames(2);
    // Taken away in mid-flight, so one run covers both outcomes of CommitCollect: the gem that
    // reaches the cart and the one marked invalid.
    Scene().Destroy(&gone);
    // Slightly longer than the one-second flight, leaving frames for the landing and for the
    // destruction that follows.
    Run(1.1);
    Cart& c = *cart->GetComponent<Cart>();
    EXPECT_EQ(&gem->GetTransform().Parent()->GetObject(), &c.resources->GetObject());
    EXPECT_FALSE(gem->ActiveSelf()) << "a carried gem is hidden";
    EXPECT_EQ(c.GemCount(), 1);
    EXPECT_EQ(c.ShownFill(), 0) << "the fill was refreshed";
    EXPECT_EQ(Scene().Find("Gem"), nullptr) << "the gem whose destination vanished was destroyed";
    EXPECT_EQ(Id().resources[Resource::Type::Gem], 0)
        << "a cart-stacked gem credits nothing on landing";
}

TEST_F(PlayBezierTest, SimpleDestroyRemovesTheFlownObject) {
    Flights().myEvent.RemoveAllListeners();
    Flights().myEvent.calls.push_back({&Flights().GetObject(), "PlayBezier", "SimpleDestroy", {}});
    // A handle turns false once its object is destroyed, whereas a plain pointer would be left
    // dangling and could not be tested.
    engine::Handle<engine::SceneObject> piece = &Make("piece", Vec3(0));
    Flights().AddAnim(*piece, Make("dest", Vec3(1, 0, 0)), 2);
    Run(1.2);
    EXPECT_FALSE(piece);
}

}  // namespace
}  // namespace game::test
