// The camera on the shipped levels, as a player sees it: on a phone held upright the top of the
// screen shows the islands, not open sea; walking toward the camera the view shows the way
// ahead; and from one pad to the next the framing holds steady (no zoom in and out on the way).
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/terrain/Terrain.h"
#include "game/facilities/Facility.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/CameraRig.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using engine::Vec2;
using engine::Vec3;

class LevelCameraTest : public ShippedLevel {
  protected:
    void Start(const std::string& level, int width, int height) {
        engine::Screen::SetSize(width, height);
        LoadScene(level);
        Run(3);  // the arrival is over
        cam = engine::Camera::Main(Scene());
        ASSERT_TRUE(cam);
    }
    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(); }
    Vec3 Feet() { return Player().GetTransform().Position(); }
    void Stick(Vec2 way) {
        engine::Input::SetAxis(engine::Input::kHorizontal, way.x);
        engine::Input::SetAxis(engine::Input::kVertical, way.y);
    }
    bool Land(const Vec3& p) {
        for (const engine::Terrain* t : Scene().FindObjectsOfType<engine::Terrain>()) {
            const Vec3 o = t->GetTransform().Position();
            if (p.x >= o.x && p.x <= o.x + t->size.x && p.z >= o.z && p.z <= o.z + t->size.z &&
                t->SampleHeight(p) > -0.3f)
                return true;
        }
        return false;
    }
    /// The share of the screen's height, from the top, above the first row in which land shows
    /// (at a quarter, half or three quarters across): the open sea and sky at the top.
    float EmptyTop() {
        const float w = float(cam->PixelWidth()), h = float(cam->PixelHeight());
        constexpr int kRows = 48;
        for (int r = 0; r < kRows; ++r)
            for (const float across : {0.25f, 0.5f, 0.75f}) {
                const auto ray =
                    cam->ScreenPointToRay(Vec2(w * across, h * (1 - (r + 0.5f) / kRows)));
                if (ray.direction.y < -1e-4f &&
                    Land(ray.origin - ray.direction * (ray.origin.y / ray.direction.y)))
                    return float(r) / kRows;
            }
        return 1;
    }
    /// How far along `way` from the feet the ground stays on the screen.
    float ShownAhead(Vec2 way) {
        float ahead = 0;
        for (float s = 0; s < 60; s += 0.25f) {
            const Vec3 sp = cam->WorldToScreenPoint(Feet() + Vec3(way.x, 0, way.y) * s);
            if (sp.z <= 0 || sp.x < 0 || sp.y < 0 || sp.x > float(cam->PixelWidth()) ||
                sp.y > float(cam->PixelHeight()))
                break;
            ahead = s;
        }
        return ahead;
    }

    engine::Camera* cam = nullptr;
};

class PortraitSeaTest : public LevelCameraTest, public ::testing::WithParamInterface<int> {};

// Standing on each pad of the level (the far islands' pads by their north coasts among them),
// once the camera has settled.
TEST_P(PortraitSeaTest, OnAnUprightPhoneTheTopOfTheScreenShowsTheIslandsNotOpenSea) {
    Start(LevelName(GetParam()), 1080, 1920);
    std::vector<float> empty;
    for (const Facility* f : Scene().FindObjectsOfType<Facility>()) {
        const Vec3 pad = f->Area();
        Player().GetTransform().SetPosition(Vec3(pad.x, 0.05f, pad.z));
        Run(3);
        empty.push_back(EmptyTop());
        EXPECT_LE(empty.back(), 0.45f) << f->GetObject().Path();
        const Vec3 body = cam->WorldToScreenPoint(Feet() + Vec3(0, 0.9f, 0));
        EXPECT_GT(body.y, 0.25f * float(cam->PixelHeight())) << f->GetObject().Path();
        EXPECT_LT(body.y, 0.75f * float(cam->PixelHeight())) << f->GetObject().Path();
    }
    ASSERT_GE(empty.size(), 6u);
    EXPECT_LE(std::accumulate(empty.begin(), empty.end(), 0.0f) / float(empty.size()), 0.25f)
        << "on the whole, a quarter of the screen at most";
}

INSTANTIATE_TEST_SUITE_P(Levels, PortraitSeaTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return LevelName(info.param); });

// Two seconds of walking each way across the home island at 16:9: the view shows at least 10
// units of the way toward the camera (where it shows least) and 18 across the screen.
TEST_F(LevelCameraTest, WalkingTheViewShowsTheWayAheadTowardTheCameraToo) {
    Start("Level1", 1280, 720);
    const struct {
        Vec2 way;
        float least;
    } walks[] = {{{0, -1}, 10}, {{1, 0}, 18}, {{-1, 0}, 18}, {{0, 1}, 30}};
    for (const auto& w : walks) {
        SCOPED_TRACE(testing::Message() << w.way.x << ", " << w.way.y);
        Player().GetTransform().SetPosition(Vec3(-w.way.x * 7, 0.05f, 5 - w.way.y * 7));
        Run(3);
        Stick(w.way);
        Run(2);
        EXPECT_GE(ShownAhead(w.way), w.least);
        Stick({0, 0});
    }
}

class SteadyFramingTest : public LevelCameraTest,
                          public ::testing::WithParamInterface<engine::Vec2> {};

// A walk from pad to pad of Level1's home island (the crystal, the ship, the igloo, the first
// bridge), standing a while on each as a player paying or mining does: the camera stays as far
// from the player all along (no zoom on the pads), and the player's place on the screen moves
// only as smoothly as the walk.
TEST_P(SteadyFramingTest, FromPadToPadTheFramingHoldsSteady) {
    Start("Level1", int(GetParam().x), int(GetParam().y));
    std::vector<Vec3> pads;
    for (const char* path : {"CrystalA", "CargoShip", "Igloo", "BrickBridge"})
        pads.push_back(Scene().Find(path)->GetComponent<Facility>()->Area());
    const Vec3 rest = cam->GetTransform().LocalPosition();
    float nearest = 1e9f, farthest = 0, biggestMove = 0, offRest = 0;
    Vec3 lastOnScreen = cam->WorldToScreenPoint(Feet());
    const engine::Transform& rig = Scene().FindObjectOfType<CameraRig>()->GetTransform();
    auto watch = [&]() {
        // How far the camera stands from what it looks at (the rig, on the ground by the
        // player): a zoom changes it.
        const float d = glm::distance(cam->GetTransform().Position(), rig.Position());
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        const Vec3 s = cam->WorldToScreenPoint(Feet());
        biggestMove =
            std::max(biggestMove, glm::length(Vec2(s - lastOnScreen)) / float(cam->PixelHeight()));
        lastOnScreen = s;
        offRest = std::max(offRest, glm::distance(cam->GetTransform().LocalPosition(), rest));
    };
    for (const Vec3& pad : pads) {
        for (int frame = 0; frame < 10 * 30; ++frame) {
            const Vec2 way(pad.x - Feet().x, pad.z - Feet().z);
            if (glm::length(way) < 0.5f) break;
            Stick(glm::normalize(way));
            Frames(1);
            watch();
        }
        Stick({0, 0});
        for (int frame = 0; frame < 4 * 30; ++frame) {
            Frames(1);
            watch();
        }
    }
    EXPECT_LT(offRest, 1e-4f) << "the camera under the rig stays where it rests";
    EXPECT_LE(farthest / nearest, 1.1f) << "from " << nearest << " to " << farthest;
    EXPECT_LT(biggestMove, 0.02f) << "of the screen's height in one frame";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SteadyFramingTest,
                         ::testing::Values(engine::Vec2(1280, 720), engine::Vec2(720, 1280)),
                         [](const auto& info) {
                             return info.param.x > info.param.y ? std::string("Landscape")
                                                                : std::string("Portrait");
                         });

}  // namespace
}  // namespace game::test
