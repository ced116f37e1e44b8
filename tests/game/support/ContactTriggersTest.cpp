// The contact triggers on a real scene: loaded from JSON by the real loader, with a Bullet
// world underneath and a hook receiver that looks at the trigger's colliderObject when called.
#include <gmock/gmock.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/RegisterComponent.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/support/ActionOffCollision.h"
#include "game/support/ActionOnCollision.h"
#include "game/support/ActionStayCollision.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/GameTest.h"

namespace game::test {

/// Hook receiver: records "Kind:Other" with the other object the Area's trigger of that kind
/// remembers at the moment its hook calls.
class TriggerProbe : public engine::Component {
  public:
    std::vector<std::string> calls;
    void Fired(std::string kind) {
        engine::SceneObject* area = GetScene().Find("Area");
        engine::SceneObject* seen = nullptr;
        if (kind == "On") seen = area->GetComponent<ActionOnCollision>()->colliderObject.Get();
        if (kind == "Off") seen = area->GetComponent<ActionOffCollision>()->colliderObject.Get();
        if (kind == "Stay") seen = area->GetComponent<ActionStayCollision>()->colliderObject.Get();
        calls.push_back(kind + ":" + (seen ? seen->name : "none"));
    }
    template <class B>
    static void Reflect(B& b) {
        b.Method("Fired", &TriggerProbe::Fired);
    }
};
FM_REGISTER_COMPONENT(TriggerProbe);

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ContactTriggersTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::test::TempFolder::WriteText(
            assets / "project.json", R"({"layers": {"Default": 0, "Player": 8, "Crate": 9}})");
        engine::test::TempFolder::WriteText(assets / "assets.json", "{}");
        engine::AssetDatabase::SetRoot(assets.path);
    }

    /// Loads a scene of a probe, the player (layer Player, far off), a crate (layer Crate, far
    /// off, kinematic) and an area at the origin carrying `areaComponents`.
    void Load(const std::string& areaComponents, bool areaIsTrigger = true) {
        // HOOK_On, HOOK_Off, HOOK_Stay stand for a hook calling the probe with that kind.
        std::string comps = areaComponents;
        for (std::string kind : {"Off", "On", "Stay"}) {
            const std::string token = "HOOK_" + kind;
            const std::string hook =
                R"([{"target": "Probe", "component": "TriggerProbe", "method": "Fired", "arg": ")" +
                kind + R"("}])";
            for (size_t at; (at = comps.find(token)) != std::string::npos;)
                comps.replace(at, token.size(), hook);
        }
        const std::string scene = R"({"scene": "Triggers", "objects": [
          {"name": "Probe", "components": [{"type": "TriggerProbe"}]},
          {"name": "Area", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": )" +
                                  std::string(areaIsTrigger ? "true" : "false") + "}, " + comps +
                                  R"(]},
          {"name": "Player", "layer": "Player", "position": [20, -1, 0], "components": [
            {"type": "CharacterController", "center": [0, 1, 0]}]},
          {"name": "Crate", "layer": "Crate", "position": [-20, 0, 0], "components": [
            {"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}
        ]})";
        engine::test::TempFolder::WriteText(assets / "Triggers.json", scene);
        std::vector<std::string> errors;
        auto s = engine::SceneLoader::LoadFile(assets / "Triggers.json", errors);
        ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
        engine.SetScene(std::move(s));
        probe = Scene().Find("Probe")->GetComponent<TriggerProbe>();
    }
    void Place(const char* name, const engine::Vec3& p) {
        Scene().Find(name)->GetTransform().SetPosition(p);
    }
    /// One frame of exactly one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(engine::Time::kFixedDeltaTime);
    }

    engine::test::TempFolder assets;
    TriggerProbe* probe = nullptr;
};

TEST_F(ContactTriggersTest, OnOffAndStayFireForAcceptedContactsWithColliderObjectSet) {
    Load(R"({"type": "ActionOnCollision", "layerNames": ["Player"], "myEvent": HOOK_On},
            {"type": "ActionStayCollision", "layerNames": ["Player"], "multiCollision": true, "myEvent": HOOK_Stay},
            {"type": "ActionOffCollision", "layerNames": ["Player"], "myEvent": HOOK_Off})");
    Step();
    EXPECT_THAT(probe->calls, IsEmpty());
    Place("Player", {0, -1, 0});
    Place("Crate", {0.5f, 0, 0});  // another layer: filtered out everywhere
    Step(3);
    EXPECT_THAT(probe->calls,
                ElementsAre("On:Player", "Stay:Player", "Stay:Player"));  // begin, stay, stay
    probe->calls.clear();
    Place("Player", {20, -1, 0});
    Step(2);
    EXPECT_THAT(probe->calls, ElementsAre("Off:Player"));
    auto* on = Scene().Find("Area")->GetComponent<ActionOnCollision>();
    EXPECT_TRUE(on->HasCollided());
    EXPECT_EQ(on->colliderObject.Get(), Scene().Find("Player"));  // kept after leaving
}

TEST_F(ContactTriggersTest, WithoutMultiCollisionOnlyTheFirstAcceptedContactFires) {
    Load(R"({"type": "ActionOnCollision", "myEvent": HOOK_On, "enableStay": true})");
    Place("Player", {0, -1, 0});
    Step(3);  // begin fires; the stays of the same contact are dropped
    EXPECT_THAT(probe->calls, ElementsAre("On:Player"));
    Place("Player", {20, -1, 0});
    Place("Crate", {0, 0, 0});  // empty layer list: a crate would pass, but once is once
    Step(3);
    EXPECT_THAT(probe->calls, ElementsAre("On:Player"));
    EXPECT_EQ(Scene().Find("Area")->GetComponent<ActionOnCollision>()->colliderObject.Get(),
              Scene().Find("Player"));
}

TEST_F(ContactTriggersTest, MultiCollisionStayFiresEveryStepAndEachObjectIsRemembered) {
    Load(R"({"type": "ActionStayCollision", "multiCollision": true, "myEvent": HOOK_Stay})");
    Place("Crate", {0, 0, 0});
    Step(4);  // stays from the second step on
    EXPECT_THAT(probe->calls, ElementsAre("Stay:Crate", "Stay:Crate", "Stay:Crate"));
    probe->calls.clear();
    Place("Crate", {-20, 0, 0});
    Place("Player", {0, -1, 0});
    Step(3);
    EXPECT_THAT(probe->calls, ElementsAre("Stay:Player", "Stay:Player"));
}

TEST_F(ContactTriggersTest, ClearedEnableFiresNothingAndChangesNothing) {
    Load(
        R"({"type": "ActionOnCollision", "myEvent": HOOK_On, "enable": false, "multiCollision": true})");
    Place("Player", {0, -1, 0});
    Step(3);
    auto* on = Scene().Find("Area")->GetComponent<ActionOnCollision>();
    EXPECT_THAT(probe->calls, IsEmpty());
    EXPECT_FALSE(on->HasCollided());
    EXPECT_FALSE(on->colliderObject);
    on->enable = true;  // read at each event: the next begin fires
    Place("Player", {20, -1, 0});
    Step(1);
    Place("Player", {0, -1, 0});
    Step(1);
    EXPECT_THAT(probe->calls, ElementsAre("On:Player"));
}

TEST_F(ContactTriggersTest, OnTriggerFalseIgnoresTriggerVolumesButNotSolidContacts) {
    Load(
        R"({"type": "ActionOnCollision", "myEvent": HOOK_On, "onTrigger": false, "multiCollision": true},
            {"type": "ActionOffCollision", "myEvent": HOOK_Off, "onTrigger": false, "multiCollision": true})");
    Place("Player", {0, -1, 0});
    Step(3);
    Place("Player", {20, -1, 0});
    Step(2);
    EXPECT_THAT(probe->calls, IsEmpty());
    // Make the area solid and drop a dynamic crate on it: solid begin fires, and the end when it
    // goes.
    Scene().Find("Area")->GetComponent<engine::BoxCollider>()->isTrigger = false;
    auto* crate = Scene().Find("Crate");
    crate->GetComponent<engine::Rigidbody>()->isKinematic = false;
    Place("Crate", {0, 2.6f, 0});
    Step(10);
    EXPECT_THAT(probe->calls, ElementsAre("On:Crate"));
    Scene().Destroy(crate);
    Step(2);
    EXPECT_THAT(probe->calls, ElementsAre("On:Crate", "Off:Crate"));
}

TEST_F(ContactTriggersTest, LayerWithoutANamePassesOnlyAnEmptyNameOrAnEmptyList) {
    struct Case {
        const char* layers;
        bool fires;
    };
    for (const Case& c :
         {Case{R"([])", true}, Case{R"([""])", true}, Case{R"(["Default", "Player"])", false}}) {
        SCOPED_TRACE(c.layers);
        Load(std::string(R"({"type": "ActionOnCollision", "myEvent": HOOK_On, "layerNames": )") +
             c.layers + "}");
        Scene().Find("Crate")->layer = 20;  // no name in the table
        Place("Crate", {0, 0, 0});
        Step(2);
        EXPECT_EQ(probe->calls.size(), c.fires ? 1u : 0u);
    }
}

}  // namespace
}  // namespace game::test
