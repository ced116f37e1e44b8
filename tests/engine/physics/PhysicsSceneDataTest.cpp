// Physics components read from scene files by the real loader: every field by its name, and
// bad values refused at load with the field named.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "PhysicsTestContext.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/TempFolder.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// Writes small scene files, loads them with the real SceneLoader and checks both outcomes: a scene
// whose components carry the values from the file, or no scene and an error naming the bad field.
// Load wraps a JSON array of objects into a full scene document and passes the loader's messages
// back through the caller's vector. The good scene is then handed to the engine and simulated, so
// the loaded values are also seen at work.
class PhysicsSceneDataTest : public PhysicsTest {
  protected:
    std::unique_ptr<Scene> Load(const std::string& objects, std::vector<std::string>& errors) {
        // The file name is fixed, so a second Load in the same test replaces the earlier scene
        // text.
        const auto file = folder / "PhysicsData.json";
        TempFolder::WriteText(file, R"({"scene": "PhysicsData", "objects": )" + objects + "}");
        return SceneLoader::LoadFile(file, errors);
    }
    TempFolder folder;
};

TEST_F(PhysicsSceneDataTest, ComponentsLoadWithTheirFieldsAndSimulate) {
    std::vector<std::string> errors;
    auto scene = Load(R"([
      {"name": "Ground", "position": [-10, 0, -10], "components": [
        {"type": "TerrainCollider", "size": [20, 2, 20], "resolution": 2, "heights": [0.5, 0.5, 0.5, 0.5]}]},
      {"name": "Ball", "position": [0, 5, 0], "components": [
        {"type": "SphereCollider", "radius": 0.5, "center": [0, 0, 0]},
        {"type": "Rigidbody", "mass": 2, "drag": 0, "angularDrag": 0.1, "useGravity": true,
         "isKinematic": false, "constraints": ["FreezePositionX", "FreezeRotation"]}]},
      {"name": "Zone", "position": [5, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 0, 0]}]},
      {"name": "Post", "position": [-5, 1, 0], "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 2, "direction": 1}]},
      {"name": "Player", "position": [3, 1.1, 3], "components": [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2, "slopeLimit": 50,
         "stepOffset": 0.25, "skinWidth": 0.05, "minMoveDistance": 0}]}
    ])",
                      errors);
    // front() on an empty vector is undefined, so the message is guarded for a load that fails
    // without an error.
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
    // The engine takes ownership here and the local pointer is empty afterwards, which is why the
    // scene is fetched again through ActiveScene.
    engine.SetScene(std::move(scene));
    Scene& s = *engine.ActiveScene();
    auto* rb = s.Find("Ball")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2);
    EXPECT_TRUE(rb->HasConstraint(Rigidbody::Constraints::FreezePositionX));
    EXPECT_TRUE(rb->HasConstraint(Rigidbody::Constraints::FreezeRotation));
    // Not in the file's list, so it must stay unset; the ball also needs its y axis free to fall.
    EXPECT_FALSE(rb->HasConstraint(Rigidbody::Constraints::FreezePositionY));
    auto* cc = s.Find("Player")->GetComponent<CharacterController>();
    EXPECT_EQ(cc->slopeLimit, 50);
    EXPECT_EQ(cc->stepOffset, 0.25f);
    Run(2);
    // Sample height 0.5 times the size's y of 2 puts the ground at 1, and the ball's radius of 0.5
    // adds the rest.
    EXPECT_NEAR(s.Find("Ball")->GetTransform().Position().y, 1.5f, 0.05f);  // on the terrain at 1
    // The player starts at 1.1 over ground at 1, so a move of 0.5 down is sure to reach it.
    cc->Move(Vec3(0, -0.5f, 0));
    EXPECT_TRUE(cc->isGrounded);
}

TEST_F(PhysicsSceneDataTest, BadValuesAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* component;
        const char* expect;
    };
    // Each entry breaks one field. Some values sit right at a limit: mass 0 and resolution 1 are
    // refused, while the scene above loads with drag 0 and resolution 2. Others have the wrong
    // JSON type or an unknown constraint name.
    const Case cases[] = {
        {R"({"type": "SphereCollider", "radius": -1})", "SphereCollider.radius"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "BoxCollider.size"},
        {R"({"type": "CapsuleCollider", "direction": 3})", "CapsuleCollider.direction"},
        {R"({"type": "CapsuleCollider", "height": -0.5})", "CapsuleCollider.height"},
        {R"({"type": "TerrainCollider", "resolution": 1})", "TerrainCollider.resolution"},
        {R"({"type": "Rigidbody", "mass": 0})", "Rigidbody.mass"},
        {R"({"type": "Rigidbody", "drag": -1})", "Rigidbody.drag"},
        {R"({"type": "Rigidbody", "constraints": "FreezeEverything"})", "Rigidbody.constraints"},
        {R"({"type": "Rigidbody", "constraints": 3})", "Rigidbody.constraints"},
        {R"({"type": "CharacterController", "slopeLimit": 200})", "CharacterController.slopeLimit"},
        {R"({"type": "CharacterController", "skinWidth": -0.1})", "CharacterController.skinWidth"},
        {R"({"type": "CharacterController", "radius": "wide"})", "CharacterController.radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::vector<std::string> errors;
        // The first piece must be a std::string, since two C string pointers cannot be joined with
        // +.
        auto scene = Load(
            std::string(R"([{"name": "Thing", "components": [)") + c.component + "]}]", errors);
        // One bad component refuses the whole scene, not just the object that holds it.
        EXPECT_EQ(scene, nullptr);
        // An ASSERT, because errors[0] is read next; exactly one message also shows that a single
        // mistake is not reported twice.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.expect));
        // The object's name must appear beside the field, so the faulty entry can be found in a
        // large scene.
        EXPECT_THAT(errors[0], HasSubstr("Thing"));
    }
}

}  // namespace
}  // namespace engine::test
