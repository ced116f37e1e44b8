// What the screen shows is where the game acts, on every shipped level: a facility's area takes
// the player exactly while its feet stand inside the ring drawn on the ground (from every side,
// and walking in), the dig pose shows only there, and the guidance's ring lies on the target's
// own ring, never wider.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityArea.h"
#include "game/levels/LevelView.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/Guide.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using engine::Vec2;
using engine::Vec3;

class LevelAreasTest : public ShippedLevel, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        LoadScene(LevelName(GetParam()));
        Run(3);  // the arrival is over
    }
    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(); }
    /// Puts the player's feet at `at` and lets the contacts settle; false when the player
    /// cannot stand there (inside a crystal, against a wall: it was moved off the spot).
    bool PutFeetAt(const Vec3& at) {
        Player().GetTransform().SetPosition(Vec3(at.x, at.y + 0.02f, at.z));
        Frames(3);
        return LevelView::Flat(Player().GetTransform().Position(), at) < 0.02f;
    }
    // The facilities whose area answers a player standing in it with nothing to pay (a one-go
    // bridge answers only by completing), shown, with their ring's centre and radius.
    struct Pad {
        Facility* facility;
        Vec3 centre;
        float radius;
    };
    std::vector<Pad> Pads() {
        std::vector<Pad> out;
        for (Facility* f : Scene().FindObjectsOfType<Facility>()) {
            const engine::SceneObject* area = f->interactCircle.Get();
            if (!area || !area->ActiveInHierarchy()) continue;
            PutFeetAt(f->Area());
            if (f->Profile().answering) out.push_back({f, f->Area(), FacilityArea::RingRadius(*f)});
        }
        return out;
    }
};

TEST_P(LevelAreasTest, AnAreaTakesThePlayerExactlyWhileItsFeetAreInsideTheRing) {
    const std::vector<Pad> pads = Pads();
    EXPECT_GE(pads.size(), 6u) << "crystals, ship, igloo, bridges, camp";
    for (const Pad& p : pads) {
        SCOPED_TRACE(p.facility->GetObject().Path());
        EXPECT_NEAR(p.radius, 1.5f, 0.31f) << "a pad as drawn";
        int sides = 0;
        for (int side = 0; side < 16; ++side) {
            const float a = float(side) * 0.3927f;
            const Vec3 out(std::sin(a), 0, std::cos(a));
            if (!PutFeetAt(p.centre + out * (p.radius + 0.15f))) continue;  // a crystal's side
            EXPECT_FALSE(p.facility->Profile().answering) << "feet just outside, side " << side;
            if (!PutFeetAt(p.centre + out * (p.radius - 0.15f))) continue;
            EXPECT_TRUE(p.facility->Profile().answering) << "feet just inside, side " << side;
            ++sides;
        }
        EXPECT_GE(sides, 10) << "most of the ring is open ground";
        PutFeetAt(p.centre + Vec3(8, 0, 0));
    }
}

// Walking in at full speed, the area answers once the feet cross the ring (within the physics
// step the contact takes), not a body's width before it.
TEST_P(LevelAreasTest, WalkingInTheAreaAnswersAsTheFeetCrossTheRing) {
    for (const Pad& p : Pads()) {
        SCOPED_TRACE(p.facility->GetObject().Path());
        // From the open side, away from the facility's model (the camera looks along +z
        // without turning, so the axes are world x and z).
        Vec3 in = p.facility->GetTransform().Position() - p.centre;
        in = glm::length(Vec2(in.x, in.z)) > 0.1f ? glm::normalize(Vec3(in.x, 0, in.z))
                                                  : Vec3(0, 0, 1);
        ASSERT_TRUE(PutFeetAt(p.centre - in * (p.radius + 1.5f)));
        float firstAt = -1;
        engine::Input::SetAxis(engine::Input::kHorizontal, in.x);
        engine::Input::SetAxis(engine::Input::kVertical, in.z);
        for (int frame = 0; frame < 30 && firstAt < 0; ++frame) {
            Frames(1);
            if (p.facility->Profile().answering)
                firstAt = LevelView::Flat(Player().GetTransform().Position(), p.centre);
        }
        engine::Input::SetAxis(engine::Input::kHorizontal, 0);
        engine::Input::SetAxis(engine::Input::kVertical, 0);
        ASSERT_GT(firstAt, 0) << "never answered";
        EXPECT_LE(firstAt, p.radius + 0.06f) << "answered before the feet reached the ring";
        EXPECT_GE(firstAt, p.radius - 0.6f) << "answered long after";
        PutFeetAt(p.centre + Vec3(8, 0, 0));
    }
}

TEST_P(LevelAreasTest, TheDigPoseShowsOnlyWithTheFeetInACrystalsRing) {
    engine::Animator* anim = Player().GetComponentInChildren<engine::Animator>(true);
    ASSERT_TRUE(anim);
    int crystals = 0;
    for (const Pad& p : Pads()) {
        if (p.facility->Profile().role != FacilityProfile::Role::Mine) continue;
        ++crystals;
        SCOPED_TRACE(p.facility->GetObject().Path());
        const Vec3 away = glm::normalize(p.centre - p.facility->GetTransform().Position());
        PutFeetAt(p.centre + away * (p.radius + 0.2f));
        EXPECT_FALSE(anim->GetBool("Dig")) << "outside its ring";
        PutFeetAt(p.centre + away * (p.radius - 0.2f));
        EXPECT_TRUE(anim->GetBool("Dig")) << "inside";
        PutFeetAt(p.centre + Vec3(8, 0, 0));
    }
    EXPECT_GE(crystals, 1);
}

TEST_P(LevelAreasTest, TheGuidanceRingLiesOnItsTargetsRingNeverWider) {
    const Guide* guide = Scene().FindObjectOfType<Guide>();
    ASSERT_TRUE(guide);
    Frames(2);
    const engine::SceneObject* ring = guide->ShownRing();
    ASSERT_TRUE(ring) << "a fresh level shows the way to its first crystal";
    const LevelView& view = LevelView::Read(Scene());
    const LevelView::Place* target = nullptr;
    for (const LevelView::Place& p : view.places)
        if (p.path == guide->TargetPath()) target = &p;
    ASSERT_TRUE(target) << guide->TargetPath();
    float widest = 0, narrowest = 1e9f;
    for (int frame = 0; frame < 45; ++frame) {  // over its pulse
        Frames(1);
        const auto drawn = FacilityArea::Drawn(*ring);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_LT(LevelView::Flat(drawn[0].circle.centre, target->area), 0.01f);
        widest = std::max(widest, drawn[0].circle.farthest);
        narrowest = std::min(narrowest, drawn[0].circle.farthest);
    }
    const float radius = FacilityArea::RingRadius(*target->facility.Get());
    EXPECT_LE(widest, radius + 0.01f) << "never shows more ground than acts";
    EXPECT_GE(narrowest, radius * 0.85f) << "on the area's own ring";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAreasTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return LevelName(info.param); });

}  // namespace
}  // namespace game::test
