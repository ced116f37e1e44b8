// The five shipped levels as places: every model rests on the ground or on another model (only
// flights, the portals and birds may fly), every building spot is flat ground at height 0, and
// the shore walls keep a player who walks straight for the sea on land without falling. Also
// the support check itself, on a small scene, so it is known to find what floats.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/terrain/Terrain.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"
#include "tests/game/GameTest.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"
#include "tests/scenario/SupportCheck.h"

namespace scenario::test {
namespace {

using engine::Vec3;

const std::vector<std::string> kMayFly = {"Flights", "Portal", "ArrivalPortal", "Birds"};
constexpr float kGap = 0.15f;

class LevelGroundTest : public game::test::ShippedLevel, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        LoadScene("Level" + std::to_string(GetParam()));
        Run(3);  // the arrival is over, every facility shows its model
    }
    game::PlayerCTRL& Player() { return *Scene().FindObjectOfType<game::PlayerCTRL>(); }
    /// The highest terrain under (x, z), or -inf where there is none.
    float Ground(float x, float z) {
        float best = -1e9f;
        for (const engine::Terrain* t : Scene().FindObjectsOfType<engine::Terrain>()) {
            const Vec3 o = t->GetTransform().Position();
            if (x >= o.x && x <= o.x + t->size.x && z >= o.z && z <= o.z + t->size.z)
                best = std::max(best, t->SampleHeight({x, 0, z}));
        }
        return best;
    }
};

TEST_P(LevelGroundTest, EveryModelRestsOnTheGroundOrOnAnother) {
    const auto floating = FloatingModels(Scene(), kGap, kMayFly);
    for (const FloatingModel& f : floating)
        ADD_FAILURE() << f.path << " floats, its bottom at " << f.bottom;
    EXPECT_GT(Scene().FindObjectsOfType<engine::MeshRenderer>().size(), 150u)
        << "a level worth looking at";
}

TEST_P(LevelGroundTest, FacilitiesAndTheirPadsStandOnFlatGroundAtHeightZero) {
    int checked = 0;
    for (const game::Facility* f : Scene().FindObjectsOfType<game::Facility>()) {
        SCOPED_TRACE(f->GetObject().Path());
        // The ship lies on the water; its pad is on the shore.
        std::vector<Vec3> spots;
        if (!dynamic_cast<const game::Facility_CargoShip*>(f))
            spots.push_back(f->GetTransform().Position());
        if (f->interactCircle) spots.push_back(f->interactCircle->GetTransform().Position());
        for (const Vec3& p : spots) {
            // A bridge's end lies on its shore; the rest of it spans the water.
            EXPECT_NEAR(Ground(p.x, p.z), 0.0f, 0.02f) << "at (" << p.x << ", " << p.z << ")";
            EXPECT_NEAR(p.y, 0.0f, 0.02f);
            // Flat all round: the ground a pad's width away is as high.
            for (const auto& [dx, dz] :
                 {std::pair{1.2f, 0.0f}, {-1.2f, 0.0f}, {0.0f, 1.2f}, {0.0f, -1.2f}})
                EXPECT_NEAR(Ground(p.x + dx, p.z + dz), 0.0f, 0.06f)
                    << "beside (" << p.x << ", " << p.z << ")";
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
}

TEST_P(LevelGroundTest, WalkingStraightForTheSeaEndsAtTheShoreNotInTheWater) {
    game::PlayerCTRL& player = Player();
    const Vec3 start = player.GetTransform().Position();
    for (int dir = 0; dir < 8; ++dir) {
        SCOPED_TRACE("heading " + std::to_string(dir * 45) + " degrees");
        player.GetTransform().SetPosition(start);
        const float a = float(dir) * 0.785398f;
        engine::Input::SetAxis("Horizontal", std::sin(a));
        engine::Input::SetAxis("Vertical", std::cos(a));
        float lowest = 1e9f;
        for (int i = 0; i < 30 * 9; ++i) {
            Frames(1);
            lowest = std::min(lowest, player.GetTransform().Position().y);
        }
        const Vec3 end = player.GetTransform().Position();
        EXPECT_GT(lowest, -0.35f) << "the player went down the beach into the sea";
        EXPECT_GT(Ground(end.x, end.z), -0.3f)
            << "stopped over water at (" << end.x << ", " << end.z << ")";
        EXPECT_GT(glm::distance(end, start), 4.0f) << "barely moved: stuck at the start?";
    }
    engine::Input::SetAxis("Horizontal", 0);
    engine::Input::SetAxis("Vertical", 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGroundTest, ::testing::ValuesIn(game::test::ShippedLevels()),
                         [](const auto& info) { return game::test::LevelName(info.param); });

// The check on a scene made for it: a box on the ground and one stacked on it rest; a box in the
// air, and a box beside the stack but a hand's breadth off it, float; a flight may.
class SupportCheckTest : public game::test::GameTest {};

TEST_F(SupportCheckTest, FindsWhatFloatsAndNothingElse) {
    engine::Scene& s = NewScene();
    auto ground = s.CreateObject("Ground");
    auto* t = ground->AddComponent<engine::Terrain>();
    t->size = {20, 1, 20};
    ground->GetTransform().SetPosition({-10, 0, -10});
    auto box = [&](const char* name, Vec3 at, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = s.CreateObject(name);
        if (parent) o->GetTransform().SetParent(&parent->GetTransform(), false);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::MeshRenderer>();
        return o;
    };
    box("OnGround", {0, 0.5f, 0});
    box("Stacked", {0, 1.5f, 0});
    box("InTheAir", {5, 3, 5});
    box("OffTheSide", {1.8f, 1.5f, 0});
    engine::SceneObject* flights = s.CreateObject("Flights");
    box("Piece", {-5, 4, -5}, flights);
    std::vector<std::string> paths;
    for (const FloatingModel& f : FloatingModels(s, kGap, kMayFly)) paths.push_back(f.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"InTheAir", "OffTheSide"}));
}

}  // namespace
}  // namespace scenario::test
