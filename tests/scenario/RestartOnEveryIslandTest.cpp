// Nothing traps the player in the shipped levels. With every bridge built, a player who quits on
// any island starts again there, with the bridges built, the camp and the portal reachable, and
// the autoplay bot (the real binary, from that save) plays the level into the portal. A save that
// kept no board bridge (an older build's) and a walk off an unbuilt bridge's landing into the sea
// both end on land from which the level's start can be walked to.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "game/ambient/AgentMovement.h"
#include "game/bridges/BridgeBoard.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/player/PlayerCTRL.h"
#include "game/player/ReachablePlace.h"
#include "tests/app/BinaryRun.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace scenario::test {
namespace {

using engine::Vec3;
using Type = game::Resource::Type;

// A level takes the bot at most 15 simulated minutes from nothing.
constexpr double kLongestLevel = 900;
// Feet this low are in the sea (the land ends at -0.1); a put-back may take a fall's time.
constexpr float kInTheSea = -0.3f;
constexpr double kLongestInTheSea = 1.0;

struct Island {
    std::string name;
    Vec3 spot;  // flat land of it, on the navigation mesh
};

class RestartTest : public game::test::ShippedLevel {
  protected:
    game::IdleEngine& Id() { return *Scene().FindObjectOfType<game::IdleEngine>(); }
    game::PlayerCTRL& Player() { return *Scene().FindObjectOfType<game::PlayerCTRL>(true); }
    const engine::NavMesh& Mesh() { return Scene().System<engine::NavigationWorld>().Mesh(); }

    /// A data folder of the case's own, as a new install has it, at level counter `level`.
    void FreshFolder(const engine::test::TempFolder& folder, int level) {
        engine::DataFolder::SetOverride(folder.path);
        engine::Settings::Open(folder.path);
        engine::Settings::SetInt("Level", level);
    }
    void StartLevel(int level) {
        LoadScene("Level" + std::to_string(level));
        Run(3);  // the arrival
    }

    std::vector<game::Facility*> Bridges() {
        std::vector<game::Facility*> out;
        for (game::Facility* f : Scene().FindObjectsOfType<game::Facility>())
            if (f->Profile().role == game::FacilityProfile::Role::Bridge) out.push_back(f);
        return out;
    }
    /// Pays every bridge (but those `skip` names) the way a player does, standing on its pad
    /// with the gems in the wallet.
    void BuildBridges(const std::string& skip = "") {
        for (game::Facility* f : Bridges()) {
            if (f->TypeName() == skip) continue;
            Id().resources[Type::Gem] = 1000;
            f->Tap();
            for (int i = 0; i < 60 * 30 && !f->Profile().done; ++i) Frames(1);
            f->TapStop();
            ASSERT_TRUE(f->Profile().done) << f->GetObject().Path();
        }
        Id().resources[Type::Gem] = 0;
        Frames(3);  // the bricks rise, the mesh takes the new ways
    }

    /// What solid stands under `p` (triggers and the player left out), and its height.
    const engine::SceneObject* GroundObject(const Vec3& p, float* height = nullptr) {
        engine::Physics::RaycastHit hit;
        const int notPlayer = ~(1 << Player().GetObject().layer);
        if (!engine::Physics::Raycast(Scene(), p + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 6, notPlayer,
                                      false))
            return nullptr;
        if (height) *height = hit.point.y;
        return &hit.collider->GetObject();
    }

    /// A spot of flat land on every island: near its middle, on the mesh, over its terrain.
    std::vector<Island> Islands() {
        std::vector<Island> out;
        for (engine::Terrain* t : Scene().FindObjectsOfType<engine::Terrain>()) {
            const Vec3 o = t->GetTransform().Position();
            const Vec3 middle(o.x + t->size.x / 2, 0, o.z + t->size.z / 2);
            bool found = false;
            for (float r = 0; r < 12 && !found; r += 1.5f)
                for (int k = 0; k < 8 && !found; ++k) {
                    const float a = float(k) * 0.785398f;
                    engine::NavMeshHit hit;
                    if (!Mesh().SamplePosition(middle + r * Vec3(std::cos(a), 0, std::sin(a)), 1,
                                               hit))
                        continue;
                    float h = 0;
                    if (GroundObject(hit.position, &h) != &t->GetObject() || std::fabs(h) > 0.05f)
                        continue;
                    out.push_back({t->GetObject().name, Vec3(hit.position.x, h, hit.position.z)});
                    found = true;
                }
            EXPECT_TRUE(found) << "no flat land found on " << t->GetObject().name;
        }
        return out;
    }

    /// A complete path over the mesh from `from` to `to` (both snapped onto it).
    bool Walkable(const Vec3& from, const Vec3& to) {
        engine::NavMeshHit a, b;
        engine::NavMeshPath path;
        return Mesh().SamplePosition(from, 2, a) && Mesh().SamplePosition(to, 3, b) &&
               Mesh().CalculatePath(a.position, b.position, path) &&
               path.status == engine::NavMeshPath::Status::Complete;
    }
    void ExpectCampAndPortalReachable(const Vec3& from) {
        auto* camp = Scene().FindObjectOfType<game::Facility_TentCamp>();
        ASSERT_NE(camp, nullptr);
        EXPECT_TRUE(Walkable(from, camp->Area())) << "the camp";
        ASSERT_TRUE(camp->portal);
        EXPECT_TRUE(Walkable(from, camp->portal->GetTransform().Position())) << "the portal";
    }

    static int PutBacks() {
        int n = 0;
        for (const std::string& l : engine::Log::Lines())
            n += l.find("put back") != std::string::npos;
        return n;
    }

    /// The real binary from the save in `folder`: the bot plays the level into the portal.
    static void ExpectTheBotFinishes(const engine::test::TempFolder& folder, int level,
                                     const std::vector<std::string>& more = {}) {
        const auto state = folder / "bot.json";
        std::vector<std::string> args = {"--headless",  "--autoplay",
                                         "--data-dir",  folder.path.string(),
                                         "--scene",     "Level" + std::to_string(level),
                                         "--seconds",   std::to_string(kLongestLevel),
                                         "--state-out", state.string()};
        args.insert(args.end(), more.begin(), more.end());
        const app::test::BinaryRun r = app::test::BinaryRun::Of(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(state);
        const nlohmann::json s = nlohmann::json::parse(in);
        const nlohmann::json& levels = s["autoplay"]["levels"];
        ASSERT_FALSE(levels.empty()) << "the bot never left: " << s["autoplay"]["current"].dump();
        EXPECT_EQ(levels[0]["scene"], "Level" + std::to_string(level));
        EXPECT_TRUE(levels[0]["finished"].get<bool>());
    }

    /// Walks the player toward the world direction `heading` for `seconds`; the longest time
    /// it spent in a row in the sea (its feet below where the land ends).
    double Walk(Vec3 heading, double seconds) {
        heading = glm::normalize(Vec3(heading.x, 0, heading.z));
        double longest = 0, since = -1;
        const double end = engine::Time::UnscaledNow() + seconds;
        while (engine::Time::UnscaledNow() < end) {
            Vec3 f(0, 0, 1), r(1, 0, 0);
            if (engine::Camera* cam = engine::Camera::Main(Scene()))
                game::AgentMovement::GroundBasis(&cam->GetTransform(), f, r);
            engine::Input::SetAxis("Vertical", glm::dot(heading, f));
            engine::Input::SetAxis("Horizontal", glm::dot(heading, r));
            Frames(1);
            const double now = engine::Time::UnscaledNow();
            if (Player().GetTransform().Position().y >= kInTheSea)
                since = -1;
            else if (since < 0)
                since = now;
            else
                longest = std::max(longest, now - since);
        }
        engine::Input::SetAxis("Vertical", 0);
        engine::Input::SetAxis("Horizontal", 0);
        Frames(3);
        return longest;
    }
};

class RestartOnEveryIslandTest : public RestartTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestartOnEveryIslandTest, QuitOnAnIslandWithItsBridgesBuiltAndTheLevelGoesOnFromThere) {
    const int level = GetParam();
    size_t islands = 1;
    for (size_t i = 0; i < islands; ++i) {
        engine::test::TempFolder folder;
        FreshFolder(folder, level);
        StartLevel(level);
        BuildBridges();
        const std::vector<Island> all = Islands();
        ASSERT_GE(all.size(), 3u);
        islands = all.size();
        SCOPED_TRACE("quit on " + all[i].name);
        Player().GetTransform().SetPosition(all[i].spot + Vec3(0, 0.1f, 0));
        Frames(10);
        const Vec3 quitAt = Player().GetTransform().Position();
        ASSERT_LT(glm::distance(quitAt, all[i].spot), 0.3f) << "the player stands there";
        engine::Log::Clear();
        engine.Quit();  // the quit step saves

        LoadScene("Level" + std::to_string(level));  // the restart
        Frames(2);
        for (game::Facility* f : Bridges())
            EXPECT_TRUE(f->Profile().done) << f->GetObject().Path() << " came back unbuilt";
        const Vec3 at = Player().GetTransform().Position();
        EXPECT_LT(glm::distance(at, quitAt), 0.1f) << "started again where it quit";
        EXPECT_EQ(PutBacks(), 0) << "a reachable place is left alone";
        ExpectCampAndPortalReachable(at);
        ExpectTheBotFinishes(folder, level);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RestartOnEveryIslandTest,
                         ::testing::ValuesIn(game::test::ShippedLevels()),
                         [](const auto& info) { return game::test::LevelName(info.param); });

// What the issue found in Level1: a save that kept the brick bridge but not the board bridge
// (as every build before this one wrote) with the player on the camp island beyond it. The
// start puts the player back where the level's start can be walked to, short of the gate, and
// with too few coins for the camp the bot still gets there.
TEST_F(RestartTest, AnOlderSaveBeyondAnUnbuiltBoardBridgeStartsShortOfItsGate) {
    engine::test::TempFolder folder;
    FreshFolder(folder, 1);
    StartLevel(1);
    BuildBridges("BridgeBoard");
    Player().GetTransform().SetPosition(Vec3(-21.4f, 0.1f, 36.8f));  // the camp island
    Frames(10);
    engine.Quit();

    engine::Log::Clear();
    LoadScene("Level1");
    Frames(2);
    EXPECT_EQ(PutBacks(), 1);
    const Vec3 at = Player().GetTransform().Position();
    const game::BridgeBoard& board = *Scene().FindObjectOfType<game::BridgeBoard>();
    EXPECT_TRUE(game::ReachablePlace::Reaches(Scene(), at, Player().StartPlace()));
    EXPECT_GT(at.x, board.gateBack->GetTransform().Position().x)
        << "on the near side of the gate, not the strip of land behind it";
    EXPECT_TRUE(Walkable(at, board.Area())) << "the board bridge's pad";
    ExpectTheBotFinishes(folder, 1, {"--pref", "Coin=10"});
}

// A player who quits on the built part of a brick bridge paid halfway stands on ground the mesh
// has (the barrier moves on with the front as bricks are built), so it starts there again.
TEST_F(RestartTest, AQuitOnAHalfBuiltBrickBridgeStartsThereAgain) {
    StartLevel(1);
    game::Facility* brick = nullptr;
    for (game::Facility* f : Bridges())
        if (f->TypeName() == "BridgeBrick") brick = f;
    ASSERT_NE(brick, nullptr);
    Id().resources[Type::Gem] = 9;
    brick->Tap();
    Run(6);
    brick->TapStop();
    ASSERT_EQ(brick->Profile().paid, 9);
    Player().GetTransform().SetPosition(brick->GetTransform().TransformPoint(Vec3(0, 0.3f, 3)));
    Frames(10);
    const Vec3 quitAt = Player().GetTransform().Position();
    engine.Quit();

    engine::Log::Clear();
    LoadScene("Level1");
    Frames(2);
    EXPECT_EQ(PutBacks(), 0);
    EXPECT_LT(glm::distance(Player().GetTransform().Position(), quitAt), 0.1f);
}

// A long fall from an island the level's start cannot be reached from (the camp island behind
// the unbuilt board bridge) ends at the nearest place that can, not where the player last stood.
TEST_F(RestartTest, ALongFallEndsWhereTheStartCanBeReached) {
    StartLevel(1);
    Player().GetTransform().SetPosition(Vec3(-21.4f, 0.1f, 36.8f));  // the camp island
    Frames(10);
    ASSERT_FALSE(game::ReachablePlace::Reaches(Scene(), Player().GetTransform().Position(),
                                               Player().StartPlace()));
    Player().GetTransform().SetPosition(Vec3(-300, 0.1f, 300));  // over nothing
    Run(4);
    const Vec3 at = Player().GetTransform().Position();
    EXPECT_GT(at.y, -0.2f) << "on the ground again";
    EXPECT_TRUE(game::ReachablePlace::Reaches(Scene(), at, Player().StartPlace()));
}

// The walk the issue found: from the camp island (the board bridge unbuilt) off the landing into
// the sea, toward the home island's north shore, where the walls would have kept the player in
// the water. Standing on the sea bed puts the player back on land at once.
TEST_F(RestartTest, WalkingOffAnUnbuiltBridgesLandingIntoTheSeaEndsOnLand) {
    StartLevel(1);
    BuildBridges("BridgeBoard");
    Player().GetTransform().SetPosition(Vec3(-17.7f, 0.1f, 36.5f));
    Frames(5);
    const double wet = Walk(Vec3(19.2f, 0, -15.3f), 8);
    const Vec3 at = Player().GetTransform().Position();
    EXPECT_LT(wet, kLongestInTheSea) << "never in the water for long";
    EXPECT_GE(PutBacks(), 1);
    float ground = -1e9f;
    EXPECT_NE(GroundObject(at, &ground), nullptr);
    EXPECT_GT(ground, -0.2f) << "on land at (" << at.x << ", " << at.z << ")";
    EXPECT_TRUE(game::ReachablePlace::Reaches(Scene(), at, Player().StartPlace()));
}

// Every bridge of every level, unbuilt: walking from its far landing back over the gap goes into
// the sea (the corridor the shore walls leave for the bridge is open to it), and ends on land
// from which the level's start can be walked to, never stranded in the water.
TEST_P(RestartOnEveryIslandTest, WalkingFromAnUnbuiltBridgeIntoTheSeaEndsOnReachableLand) {
    StartLevel(GetParam());
    int walked = 0;
    for (game::Facility* f : Bridges()) {
        // The deck's walkable box gives the bridge's length along its local z.
        const engine::NavMeshSource* deck = nullptr;
        for (engine::NavMeshSource* s :
             f->GetObject().GetComponentsInChildren<engine::NavMeshSource>(true))
            if (s->walkable && s->shape == engine::NavMeshSource::Shape::Box &&
                s->size.z > s->size.x)
                deck = s;
        if (!deck) continue;  // a one-go bridge's deck comes with its model when paid
        SCOPED_TRACE(f->GetObject().Path());
        const engine::Transform& t = f->GetTransform();
        const float far = deck->center.z + deck->size.z / 2 + 2;
        Vec3 from = t.TransformPoint(Vec3(0, 0, far));
        float ground = -1e9f;
        ASSERT_NE(GroundObject(from, &ground), nullptr);
        ASSERT_GT(ground, -0.05f) << "the far landing is land";
        Player().GetTransform().SetPosition(Vec3(from.x, ground + 0.1f, from.z));
        Frames(5);
        engine::Log::Clear();
        const double wet = Walk(-t.Forward(), 6);
        const Vec3 at = Player().GetTransform().Position();
        EXPECT_LT(wet, kLongestInTheSea) << "never in the water for long";
        EXPECT_GE(PutBacks(), 1) << "it did walk into the sea";
        ASSERT_NE(GroundObject(at, &ground), nullptr);
        EXPECT_GT(ground, -0.2f) << "on land at (" << at.x << ", " << at.z << ")";
        EXPECT_TRUE(game::ReachablePlace::Reaches(Scene(), at, Player().StartPlace()));
        ++walked;
    }
    EXPECT_GE(walked, 2) << "a brick and a board bridge";
}

}  // namespace
}  // namespace scenario::test
