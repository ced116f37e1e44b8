// Footprints: TrailScript lays alternating footprints every 0.9 units walked, Footprint turns
// them with the walker, FollowPosiition copies chosen coordinates of a target.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "game/ambient/FollowPosiition.h"
#include "game/ambient/Footprint.h"
#include "game/ambient/ModelCustomizer.h"
#include "game/ambient/TrailScript.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Log;
using engine::Vec3;

// The tests drive the walker by setting its position directly and judge the trail by how many
// particles each foot's system has emitted.
class FootprintsTest : public GameTest {
  protected:
    void MakeWalker() {
        NewScene("Trail");
        walker = Scene().CreateObject("Walker");
        // The feet are children of the walker, so their effects travel with it and Footprint can
        // find a heading above them.
        auto foot = [&](const char* name) {
            engine::SceneObject* o = Scene().CreateObject(name, &walker->GetTransform());
            return o->AddComponent<engine::ParticleSystem>();
        };
        left = foot("Left");
        right = foot("Right");
        trail = walker->AddComponent<TrailScript>();
        trail->leftPs = left;
        trail->rightPs = right;
    }
    /// Walks `step` along +x per frame for `frames` frames; returns "R"/"L" per footprint made.
    std::string Walk(int frames, float step) {
        // Counts are taken before the move, so each letter belongs to that frame alone. A frame in
        // which both feet emitted would add "RL" and lengthen the string, which the comparisons
        // would catch.
        std::string made;
        for (int i = 0; i < frames; ++i) {
            const int l = left->EmittedCount(), r = right->EmittedCount();
            walker->GetTransform().SetPosition(walker->GetTransform().Position() +
                                               Vec3(step, 0, 0));
            Frames(1);
            if (right->EmittedCount() > r) made += "R";
            if (left->EmittedCount() > l) made += "L";
            if (right->EmittedCount() == r && left->EmittedCount() == l) made += ".";
        }
        return made;
    }

    engine::SceneObject* walker = nullptr;
    engine::ParticleSystem* left = nullptr;
    engine::ParticleSystem* right = nullptr;
    TrailScript* trail = nullptr;
};

TEST_F(FootprintsTest, FootprintsAlternateRightFirstEveryNinetyCentimetres) {
    MakeWalker();
    Frames(1);  // the start position is remembered before the first frame
    // A quarter per frame: 0.75 is not beyond 0.9, 1.0 is.
    EXPECT_EQ(Walk(12, 0.25f), "...R...L...R");
    // Distance is counted from the last footprint, not along a fixed grid of 0.9: twelve quarter
    // steps make 3 units, with prints at 1, 2 and 3.
    EXPECT_EQ(right->EmittedCount(), 2);
    EXPECT_EQ(left->EmittedCount(), 1);
    // MakeWalker gives the feet no offset, so these mirrored positions, 0.2 to either side, are
    // set by the trail itself.
    EXPECT_EQ(right->GetTransform().LocalPosition(), Vec3(0.2f, -0.3f, 0.25f));
    EXPECT_EQ(left->GetTransform().LocalPosition(), Vec3(-0.2f, -0.3f, 0.25f));
    EXPECT_TRUE(trail->NextIsLeft());
    // Big strides lay one footprint per frame, never two.
    EXPECT_EQ(Walk(3, 2.5f), "LRL");
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(FootprintsTest, OffItKeepsTheLastFootprintSoTheFirstStepBackLaysOneAtOnce) {
    MakeWalker();
    Frames(1);
    EXPECT_EQ(Walk(4, 0.25f), "...R");
    trail->SetEnabled(false);
    // The walker covers 10 x 0.25 = 2.5 units while the trail is disabled, and the position of the
    // last footprint stays as it was.
    EXPECT_EQ(Walk(10, 0.25f), "..........")
        << "off (bare ground): nothing, and nothing remembered";
    trail->SetEnabled(true);
    // The first tiny step makes the distance 2.51, well over 0.9, so the waiting left foot prints.
    // The second is measured from that new print and is only 0.01.
    EXPECT_EQ(Walk(2, 0.01f), "L.")
        << "2.5 units from the last footprint: one at once, then counting anew";
}

TEST_F(FootprintsTest, MissingEffectIsNamedOnceAndTheOtherFootStillWorks) {
    MakeWalker();
    // Cleared before the first frame, so the trail meets the gap when it starts and not halfway
    // through a walk.
    trail->leftPs = nullptr;
    Frames(1);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0],
                ::testing::HasSubstr("TrailScript on \"Walker\": leftPs is not set"));
    // At 0.5 per frame a step falls due every second frame. Frames 2 and 6 print on the right;
    // frames 4 and 8 are the left foot's turns and show as dots, so the sides keep alternating.
    EXPECT_EQ(Walk(8, 0.5f), ".R...R..") << "the left steps still count, they just leave nothing";
}

TEST_F(FootprintsTest, FootprintTurnsWithTheWalker) {
    MakeWalker();
    auto* print = right->GetObject().AddComponent<Footprint>();
    (void)print;
    // The particle system takes the walker's yaw as its start rotation, with negative headings
    // wrapped: -45 becomes 315.
    for (float yaw : {0.0f, 90.0f, 270.0f, -45.0f}) {
        SCOPED_TRACE(yaw);
        walker->GetTransform().SetEulerAngles(Vec3(0, yaw, 0));
        Frames(1);
        EXPECT_NEAR(right->startRotation, yaw < 0 ? yaw + 360 : yaw, 1e-3f)
            << "the heading, in [0, 360) degrees";
    }
    // An effect not under a walker, or without a particle system, is left alone.
    engine::SceneObject* loose = Scene().CreateObject("Loose");
    // This object has no parent to take a heading from, so the 12 must survive the frame. The
    // single log line expected below belongs to the object without a particle system, which means
    // this case is passed over silently.
    auto* ps = loose->AddComponent<engine::ParticleSystem>();
    ps->startRotation = 12;
    loose->AddComponent<Footprint>();
    Scene().CreateObject("Bare", &walker->GetTransform())->AddComponent<Footprint>();
    Frames(1);
    EXPECT_EQ(ps->startRotation, 12);
    EXPECT_EQ(Log::Lines().size(), 1u) << "the bare one is named";
}

TEST_F(FootprintsTest, FollowPosiitionCopiesOnlyTheChosenCoordinates) {
    NewScene("Follow");
    engine::SceneObject* target = Scene().CreateObject("Target");
    struct Case {
        bool x, y, z;
        Vec3 expect;  // the follower starts at (1, 2, 3), the target moves to (10, 20, 30)
    };
    const Case cases[] = {
        {false, true, false, {1, 20, 3}},
        {true, false, true, {10, 2, 30}},
        {true, true, true, {10, 20, 30}},
        {false, false, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The target goes back to the origin before each follower is made and moves only after the
        // flags are set, so the frame below is the first one in which the follower can copy the
        // new place.
        target->GetTransform().SetPosition(Vec3(0));
        auto* f = Scene().CreateObject("Follower")->AddComponent<FollowPosiition>();
        f->GetTransform().SetPosition(Vec3(1, 2, 3));
        f->transTarget = &target->GetTransform();
        f->copyX = c.x;
        f->copyY = c.y;
        f->copyZ = c.z;
        target->GetTransform().SetPosition(Vec3(10, 20, 30));
        Frames(1);
        EXPECT_EQ(f->GetTransform().Position(), c.expect) << c.x << c.y << c.z;
        // Removing the follower keeps those of earlier cases from running on alongside the next
        // one.
        Scene().Destroy(&f->GetObject());
    }
    // With only copyY it rides up and down with the target.
    auto* rider = Scene().CreateObject("Rider")->AddComponent<FollowPosiition>();
    // The target's x and z are 7 throughout while the rider's stay at 0, so a copy of the whole
    // position would be noticed.
    rider->transTarget = &target->GetTransform();
    rider->copyY = true;
    for (float y : {1.0f, -2.0f, 5.0f}) {
        target->GetTransform().SetPosition(Vec3(7, y, 7));
        Frames(1);
        EXPECT_EQ(rider->GetTransform().Position(), Vec3(0, y, 0));
    }
    // No target, or a destroyed one: it stays where it is.
    Scene().Destroy(target);
    // Destruction takes effect at the end of a frame, so this one lets the target go before the
    // rider is checked without it.
    Frames(1);
    auto* idle = Scene().CreateObject("Idle")->AddComponent<FollowPosiition>();
    idle->GetTransform().SetPosition(Vec3(4, 5, 6));
    // With every coordinate chosen, only the missing target can be what holds it in place.
    idle->copyX = idle->copyY = idle->copyZ = true;
    Frames(2);
    EXPECT_EQ(rider->GetTransform().Position(), Vec3(0, 5, 0));
    EXPECT_EQ(idle->GetTransform().Position(), Vec3(4, 5, 6));
}

TEST_F(FootprintsTest, SceneDataWiresTheAmbientComponents) {
    // The process id in the name keeps test programs running at the same time from sharing a
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fm_ambient_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Ambient.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(file) << R"({"scene": "Ambient", "objects": [
      {"name": "Walker", "components": [
         {"type": "TrailScript", "leftPs": "Walker/Left", "rightPs": "Walker/Right"},
         {"type": "ModelCustomizer"}],
       "children": [
         {"name": "Left", "components": [{"type": "ParticleSystem"}, {"type": "Footprint"}]},
         {"name": "Right", "components": [{"type": "ParticleSystem"}, {"type": "Footprint"}]}]},
      {"name": "Shadow", "components": [
         {"type": "FollowPosiition", "transTarget": "Walker", "copyX": true, "copyZ": true}]}]})";
    std::vector<std::string> errors;
    auto loaded = engine::SceneLoader::LoadFile(file, errors);
    // Removed ahead of the assertion, which leaves the test at once on failure and would otherwise
    // leave the folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(loaded) << ::testing::PrintToString(errors);
    engine.SetScene(std::move(loaded));
    engine::SceneObject* w = Scene().Find("Walker");
    auto* t = w->GetComponent<TrailScript>();
    ASSERT_TRUE(t && w->GetComponent<ModelCustomizer>());
    // References in scene data are object paths, and the loader resolves each to the component
    // type its field holds: a ParticleSystem here, a Transform for the shadow's target.
    EXPECT_EQ(t->rightPs.Get(),
              Scene().Find("Walker/Right")->GetComponent<engine::ParticleSystem>());
    auto* shadow = Scene().Find("Shadow")->GetComponent<FollowPosiition>();
    EXPECT_EQ(shadow->transTarget.Get(), &w->GetTransform());
    // The data leaves out copyY, so this also fixes its default as false.
    EXPECT_TRUE(shadow->copyX && !shadow->copyY && shadow->copyZ);
    // The jump of 3 units exceeds 0.9 and lays the first footprint, a right one. The shadow takes
    // x and z but keeps its own height of 0 although the walker stands at 1.
    w->GetTransform().SetPosition(Vec3(3, 1, 0));
    Frames(1);
    EXPECT_EQ(t->rightPs->EmittedCount(), 1);
    EXPECT_EQ(shadow->GetTransform().Position(), Vec3(3, 0, 0));
    EXPECT_TRUE(Log::Lines().empty()) << ::testing::PrintToString(Log::Lines());
}

}  // namespace
}  // namespace game::test
