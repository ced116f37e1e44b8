// The shipped levels do not catch a player on their scenery: holding the stick toward a place,
// as a newcomer does, the player slides round a crystal it walks past (unless it walks straight
// at the crystal's middle) and into a built bridge from anywhere on the shore in front of it.
// Each walk steers at its goal every frame, as a player keeps the stick pointed, and must arrive
// in well under twice the straight walk's time; a walk past a crystal counts only where it
// arrives with the crystal taken away (the goal may lie behind a shore wall).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/nav/NavMeshSource.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/player/PlayerCTRL.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace scenario::test {
namespace {

using engine::Vec2;
using engine::Vec3;
using game::Facility;

class NoSnagTest : public game::test::ShippedLevel, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        LoadScene(game::test::LevelName(GetParam()));
        Run(3);  // the arrival is over
    }
    game::PlayerCTRL& Player() { return *Scene().FindObjectOfType<game::PlayerCTRL>(); }

    /// Steers from `from` toward `to`, the stick at full tilt along the way left every frame
    /// (the camera looks along +z without turning); true when the player came within 0.4 of
    /// `to` before `seconds` ran out.
    bool Walk(const Vec3& from, const Vec3& to, float seconds) {
        Player().GetTransform().SetPosition(Vec3(from.x, 0.05f, from.z));
        Frames(2);
        bool arrived = false;
        for (float t = 0; t < seconds && !arrived; t += kStep) {
            const Vec3 at = Player().GetTransform().Position();
            Vec2 way(to.x - at.x, to.z - at.z);
            arrived = glm::length(way) < 0.4f;
            way = glm::normalize(way);
            engine::Input::SetAxis(engine::Input::kHorizontal, way.x);
            engine::Input::SetAxis(engine::Input::kVertical, way.y);
            Frames(1);
        }
        engine::Input::SetAxis(engine::Input::kHorizontal, 0);
        engine::Input::SetAxis(engine::Input::kVertical, 0);
        Frames(1);
        return arrived;
    }
    float Allowed(const Vec3& from, const Vec3& to) const {
        return 1.8f * glm::length(Vec2(to.x - from.x, to.z - from.z)) / game::PlayerCTRL::kSpeed;
    }
};

TEST_P(NoSnagTest, WalkingPastACrystalSlidesRoundIt) {
    std::vector<std::string> caught;
    int walks = 0;
    for (Facility* f : Scene().FindObjectsOfType<Facility>()) {
        if (f->Profile().role != game::FacilityProfile::Role::Mine || !f->objHolder.Get()) continue;
        const Vec3 c = f->GetTransform().Position();
        for (int deg = 0; deg < 360; deg += 45) {
            const float a = glm::radians(float(deg));
            const Vec3 dir(std::sin(a), 0, std::cos(a)), side(dir.z, 0, -dir.x);
            for (const float off : {-1.0f, -0.5f, 0.5f, 1.0f}) {
                const Vec3 from = c - dir * 4.0f + side * off, to = c + dir * 4.0f + side * off;
                engine::SceneObject* model = f->objHolder.Get();
                model->SetActive(false);
                const bool open = Walk(from, to, Allowed(from, to));
                model->SetActive(true);
                Frames(1);
                if (!open) continue;  // a wall or the sea in the way, not the crystal
                ++walks;
                if (!Walk(from, to, Allowed(from, to)))
                    caught.push_back(f->GetObject().Path() + " heading " + std::to_string(deg) +
                                     " passing " + std::to_string(off));
            }
        }
    }
    EXPECT_GE(walks, 40);
    EXPECT_TRUE(caught.empty()) << caught.size() << " walks caught, the first "
                                << (caught.empty() ? "" : caught[0]);
}

TEST_P(NoSnagTest, ABuiltBridgeTakesThePlayerInFromTheShoreInFrontOfIt) {
    game::IdleEngine* id = Scene().FindObjectOfType<game::IdleEngine>();
    ASSERT_TRUE(id);
    std::vector<Facility*> bridges;
    for (Facility* f : Scene().FindObjectsOfType<Facility>())
        if (f->Profile().IsBridge()) {
            f->RestoreProgress(f->Profile().save.most, *id);
            bridges.push_back(f);
        }
    Run(2);  // the decks are up, the mesh is built again
    std::vector<std::string> caught;
    int walks = 0;
    for (Facility* f : bridges) {
        // Each end of its deck (the walkable navigation source from the bridge's origin along
        // its own z, or x for the one-go bridge), and the way along the deck there.
        const engine::Transform& t = f->GetTransform();
        Vec3 axis(0);
        float length = 0;
        for (const engine::NavMeshSource* s :
             f->GetObject().GetComponentsInChildren<engine::NavMeshSource>()) {
            const bool alongX = std::abs(s->center.x) > std::abs(s->center.z);
            if (s->walkable && 2 * std::abs(alongX ? s->center.x : s->center.z) > length) {
                length = 2 * std::abs(alongX ? s->center.x : s->center.z);
                axis = alongX ? t.Right() : t.Forward();
            }
        }
        ASSERT_GT(length, 0) << f->GetObject().Path();
        for (int end = 0; end < 2; ++end) {
            const Vec3 at = t.Position() + axis * (end ? length : 0.0f);
            const Vec3 in = end ? -axis : axis, side = glm::cross(Vec3(0, 1, 0), in);
            for (int deg = -60; deg <= 60; deg += 15) {
                const float a = glm::radians(float(deg));
                const Vec3 from = at - (in * std::cos(a) + side * std::sin(a)) * 6.0f;
                // At the entrance, or a little way onto the deck; then on along it.
                for (const float aim : {0.3f, 1.5f}) {
                    ++walks;
                    const Vec3 first = at + in * aim, then = at + in * 3.0f;
                    if (!Walk(from, first, Allowed(from, first)) ||
                        !Walk(Player().GetTransform().Position(), then, Allowed(first, then) + 1))
                        caught.push_back(f->GetObject().Path() + " end " + std::to_string(end) +
                                         " from " + std::to_string(deg) + " aiming " +
                                         std::to_string(aim));
                }
            }
        }
    }
    EXPECT_GE(walks, 72);
    EXPECT_TRUE(caught.empty()) << caught.size() << " walks caught, the first "
                                << (caught.empty() ? "" : caught[0]);
}

INSTANTIATE_TEST_SUITE_P(Levels, NoSnagTest, ::testing::ValuesIn(game::test::ShippedLevels()),
                         [](const auto& info) { return game::test::LevelName(info.param); });

}  // namespace
}  // namespace scenario::test
