/*
 * Loads scenes from the fixture folders and from inline text, and checks the objects, components
 * and references that come out, or the errors when the data is bad. A load returns a scene, or
 * null with the problems in an error list; a fault inside a template is reported under the
 * template's own file. Tests on good data use the basic folder set by SetUp, while the tests of
 * bad data switch the root first. LoaderProbe's event list is shared by the process and cleared in
 * SetUp, so it shows which life-cycle steps one test caused.
 */
#include "engine/data/SceneLoader.h"

#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoaderTest : public DataTestFixture {};

TEST_F(SceneLoaderTest, EveryFieldKindReadsBack) {
    auto scene = LoadClean("Level1");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->Name(), "Level1");
    EXPECT_FALSE(scene->IsRunning()) << "the engine activates a loaded scene, not the loader";
    EXPECT_TRUE(LoaderProbe::Events().empty()) << "no life-cycle step runs during a load";

    SceneObject* manager = scene->Find("Manager");
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->tag, "Player");
    EXPECT_EQ(manager->layer, 8);
    EXPECT_EQ(scene->Find("Canvas")->layer, 5) << "a layer may be given by number";
    const Transform& t = manager->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));

    // The plain values checked below differ from the defaults in LoaderAllFields (false, 0, Calm
    // and so on), so a field the loader skipped would fail here.
    auto* f = manager->GetComponent<LoaderAllFields>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, -7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->label, "hello");
    EXPECT_EQ(f->offset, Vec3(4, 5, 6));
    EXPECT_EQ(f->mood, Mood::Angry);
    ASSERT_EQ(f->rewards.size(), 2u);
    EXPECT_EQ(f->rewards[0].amount, 3);
    EXPECT_EQ(f->rewards[0].label, "gold");
    EXPECT_EQ(f->rewards[1].amount, 5);
    EXPECT_EQ(f->rewards[1].label, "");

    SceneObject* dashboard = scene->Find("Canvas/Dashboard");
    ASSERT_TRUE(dashboard);
    // References are compared by address with what Find returns, so they must lead to the objects
    // of this very scene, not to equal copies.
    EXPECT_EQ(f->target.Get(), scene->Find("Canvas/Dashboard/Icon"));
    EXPECT_EQ(f->receiver.Get(), dashboard->GetComponent<LoaderReceiver>());
    ASSERT_TRUE(f->spawn);
    EXPECT_EQ(f->spawn.name, "Coin");
    EXPECT_EQ(f->spawn.data->name, "Coin");
    ASSERT_TRUE(f->icon);
    EXPECT_EQ(f->icon->size, Vec2(2, 3)) << "a picture's size comes from its file";
    ASSERT_EQ(f->onDone.calls.size(), 2u);
    EXPECT_EQ(f->onDone.calls[0].target.Get(), dashboard);
    EXPECT_EQ(f->onDone.calls[0].method, "Hit");
    ASSERT_TRUE(manager->GetComponent<LoaderProbe>());
    EXPECT_FALSE(manager->GetComponent<LoaderProbe>()->IsEnabled()) << "\"enabled\": false";
}

TEST_F(SceneLoaderTest, TemplateInstancesTakeOverridesAndResolvePathsInTheirOwnFile) {
    auto scene = LoadClean("Level1");
    ASSERT_TRUE(scene);
    SceneObject* manager = scene->Find("Manager");

    // The instance renames, moves, overrides one field, adds a component and a child.
    SceneObject* dash = scene->Find("Canvas/Dashboard");
    ASSERT_TRUE(dash);
    EXPECT_EQ(dash->GetTransform().LocalPosition(), Vec3(0, 10, 0));
    auto* receiver = dash->GetComponent<LoaderReceiver>();
    ASSERT_TRUE(receiver);
    EXPECT_EQ(receiver->value, 9);
    EXPECT_EQ(receiver->note, "base") << "fields the instance leaves alone keep the template's";
    auto* fields = dash->GetComponent<LoaderAllFields>();
    ASSERT_TRUE(fields);
    // Two path fields of one component resolve from different starts: target is overridden by the
    // instance and leads to Manager, outside the template, while receiver keeps the template's
    // path and stays inside the copy.
    EXPECT_EQ(fields->target.Get(), manager) << "an override path is read in the scene's terms";
    EXPECT_EQ(fields->receiver.Get(), receiver) << "\".\" is the template's root";
    EXPECT_EQ(fields->count, 11);
    EXPECT_EQ(dash->GetComponents<LoaderAllFields>().size(), 1u) << "matched, not added";
    EXPECT_TRUE(dash->GetComponent<LoaderProbe>()) << "a component the template lacks is added";
    // ElementsAre also fixes the order: the template's Icon stays first and the instance's Extra
    // follows it.
    std::vector<std::string> children;
    for (Transform* c : dash->GetTransform().Children()) children.push_back(c->GetObject().name);
    EXPECT_THAT(children, ElementsAre("Icon", "Extra"));
    EXPECT_EQ(scene->Find("Canvas/Dashboard/Icon")->tag, "DashBoardImage");

    // A plain instance keeps the template's name and resolves inside its own copy.
    SceneObject* plain = scene->Find("Canvas/ResourceUI");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->ActiveSelf());
    EXPECT_EQ(plain->GetComponent<LoaderAllFields>()->target.Get(),
              scene->Find("Canvas/ResourceUI/Icon/Label"));

    // A template built on another template: its overrides and children use its own root.
    SceneObject* panel = scene->Find("Canvas/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetComponent<LoaderAllFields>()->target.Get(),
              scene->Find("Canvas/Panel/Icon"));
    EXPECT_EQ(panel->GetComponent<LoaderAllFields>()->receiver.Get(),
              panel->GetComponent<LoaderReceiver>());
    // Frame's target lies beside it under Panel, so the path starts at the root of the template,
    // not at the object that holds the field.
    EXPECT_EQ(scene->Find("Canvas/Panel/Frame")->GetComponent<LoaderAllFields>()->target.Get(),
              scene->Find("Canvas/Panel/Icon/Label"));
}

TEST_F(SceneLoaderTest, SameFileGivesSameInstanceIds) {
    // Collects path and id, root by root through each hierarchy, so comparing two lists checks the
    // order of the objects as well as their numbers.
    auto ids = [](Scene& s) {
        std::vector<std::pair<std::string, int>> out;
        for (Transform* r : s.Roots())
            r->GetObject().ForEachInHierarchy(
                [&](SceneObject& o) { out.emplace_back(o.Path(), o.GetInstanceID()); });
        return out;
    };
    auto first = LoadClean("Level1");
    ASSERT_TRUE(first);
    const auto a = ids(*first);
    first.reset();
    auto other = LoadClean("Level1");  // a second scene alive meanwhile changes nothing
    auto second = LoadClean("Level1");
    ASSERT_TRUE(second);
    // Ids must start anew for each scene: a counter shared by the process would give second higher
    // numbers, after first and other had used theirs.
    EXPECT_EQ(a, ids(*second));
    EXPECT_GT(a.size(), 10u);
}

// Objects a save keeps by id carry the id their scene file gives; every other object is
// numbered in build order around those ids and the ids earlier builds gave them.
TEST_F(SceneLoaderTest, GivenIdsAreKeptAndBuildOrderPassesOverThemAndFormerOnes) {
    std::vector<std::string> errors;
    auto scene = SceneLoader::LoadText(R"({"scene": "Ids", "objects": [
        {"name": "A"},
        {"name": "Bridge", "id": 4, "formerIds": [2, 7]},
        {"name": "B", "children": [{"name": "C"}]},
        {"template": "Coin", "name": "Coin1", "id": 9},
        {"name": "D"}]})",
                                       "scenes/Ids.json", errors);
    ASSERT_TRUE(scene) << Joined(errors);
    // Worked through: A takes 1. Bridge keeps 4. B passes over 2, a former id of Bridge, and takes
    // 3. C passes over 4 and takes 5. Coin1 keeps 9, while its child Shine has no given id and
    // takes 6. D passes over 7, the other former id, and takes 8.
    const std::vector<std::pair<const char*, int>> expected = {
        {"A", 1}, {"Bridge", 4}, {"B", 3}, {"B/C", 5}, {"Coin1", 9}, {"Coin1/Shine", 6}, {"D", 8}};
    for (const auto& [path, id] : expected) {
        ASSERT_TRUE(scene->Find(path)) << path;
        EXPECT_EQ(scene->Find(path)->GetInstanceID(), id) << path;
    }
    // Both former ids lead to the id Bridge has now, so a save that holds an older id still finds
    // the object; a current id leads to itself.
    EXPECT_EQ(scene->CurrentInstanceId(2), 4);
    EXPECT_EQ(scene->CurrentInstanceId(7), 4);
    EXPECT_EQ(scene->CurrentInstanceId(4), 4);
    EXPECT_EQ(scene->CurrentInstanceId(3), 3) << "an id that was never another's is itself";
    // Objects made later are numbered on, past the given ids too.
    EXPECT_EQ(scene->CreateObject("Later")->GetInstanceID(), 10);
    // D had 8 and Coin1 holds 9, so the two new objects get 10 and 11; sharing the name Later does
    // not affect their numbers.
    EXPECT_EQ(scene->CreateObject("Later")->GetInstanceID(), 11);
}

TEST_F(SceneLoaderTest, AnIdGivenTwiceOrOutOfPlaceIsAClearError) {
    // Each case below is wrapped into the same scene text, and its parts must all occur in the
    // first error. Only the GivesId case names a template, which is looked up under the root set
    // here; the other cases are complete in their text.
    AssetDatabase::SetRoot(Fixture("bad"));
    const char* kAnId = "expected an instance id (a whole number from 1 to 2147483647), got ";
    // 4294967297 is 2 to the power 32 plus 1: cut to 32 bits it would become 1, a valid id, so the
    // range has to be checked on the full number. Likewise 1.5 must not be rounded, and a quoted 7
    // must not be read as a number.
    const struct {
        const char* name;
        std::string objects;
        std::vector<std::string> parts;
    } cases[] = {
        {"one id for two objects",
         R"({"name": "A", "id": 3}, {"name": "R", "children": [{"name": "B", "id": 3}]})",
         {"scenes/Ids.json: object \"R/B\", id: instance id 3 is already the id of \"A\"; ",
          "an id belongs to one object"}},
        {"another object's id as a former id",
         R"({"name": "A", "id": 3}, {"name": "B", "id": 4, "formerIds": [3]})",
         {"object \"B\", formerIds: former id 3 is already the id of \"A\": a save holding it "
          "could not say which object it meant"}},
        {"one former id for two objects",
         R"({"name": "A", "id": 3, "formerIds": [5]}, {"name": "B", "id": 4, "formerIds": [5]})",
         {"object \"B\", formerIds: former id 5 is already a former id of \"A\""}},
        {"its own id as a former id",
         R"({"name": "A", "id": 3, "formerIds": [3]})",
         {"object \"A\", formerIds: former id 3 is already the id of \"A\""}},
        {"id 0", R"({"name": "A", "id": 0})", {"object \"A\", id: ", kAnId, "0"}},
        {"a negative id", R"({"name": "A", "id": -2})", {kAnId, "-2"}},
        {"a fraction", R"({"name": "A", "id": 1.5})", {kAnId, "1.5"}},
        {"past 32 bits", R"({"name": "A", "id": 4294967297})", {kAnId, "4294967297"}},
        {"text", R"({"name": "A", "id": "7"})", {kAnId, "\"7\""}},
        {"a former id out of range",
         R"({"name": "A", "id": 3, "formerIds": [0]})",
         {"formerIds: ", kAnId, "0"}},
        {"former ids without an id",
         R"({"name": "A", "formerIds": [2]})",
         {"object \"A\", formerIds: former ids need the object's own \"id\""}},
        {"former ids not a list",
         R"({"name": "A", "id": 3, "formerIds": 2})",
         {"expected a list of the ids earlier builds gave the object, got 2"}},
        {"ids in a template",
         R"({"template": "GivesId"})",
         {"templates/GivesId.json: object \".\": \"id\" belongs to an object of a scene file: "
          "a template is built many times"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        EXPECT_EQ(SceneLoader::LoadText(R"({"scene": "Ids", "objects": [)" + c.objects + "]}",
                                        "scenes/Ids.json", errors),
                  nullptr);
        // A failed ASSERT leaves the whole test, which keeps errors[0] from being read on an empty
        // list; the remaining cases then do not run.
        ASSERT_FALSE(errors.empty());
        for (const std::string& part : c.parts) EXPECT_THAT(errors[0], HasSubstr(part));
    }
}

TEST_F(SceneLoaderTest, HookFromDataCallsTheRegisteredMethodWithItsArgument) {
    Engine eng;
    auto scene = LoadClean("Level1");
    ASSERT_TRUE(scene);
    // Taken before the move, which leaves scene null; the engine then owns the scene, and this
    // pointer is valid as long as eng holds it.
    Scene* s = scene.get();
    eng.SetScene(std::move(scene));
    auto* receiver = s->Find("Canvas/Dashboard")->GetComponent<LoaderReceiver>();
    // The hook sits on Manager, the receiver on Dashboard. The two calls from the data run Hit
    // with 4 and Say with the text hi, and LoaderReceiver records the arguments in hits and said.
    s->Find("Manager")->GetComponent<LoaderAllFields>()->onDone.Invoke();
    EXPECT_THAT(receiver->hits, ElementsAre(4));
    EXPECT_THAT(receiver->said, ElementsAre("hi"));
}

TEST_F(SceneLoaderTest, EngineSourceLoadsByNameAndNamesAMissingScene) {
    // The engine is given the loader as its scene source, so LoadSceneNow finds scenes by name and
    // also starts them: SetUp cleared the probe's events, and those seen below come from this
    // load.
    Engine eng(SceneLoader::Source());
    std::string error;
    ASSERT_TRUE(eng.LoadSceneNow("Level1", error)) << error;
    ASSERT_TRUE(eng.ActiveScene());
    EXPECT_EQ(eng.ActiveScene()->Name(), "Level1");
    EXPECT_THAT(LoaderProbe::Events(), ::testing::Contains("Start:Dashboard"));
    // Manager's probe is disabled in the data, yet Awake still runs for it; of the two steps
    // checked, just Start is held back.
    EXPECT_THAT(LoaderProbe::Events(), ::testing::Contains("Awake:Manager"));
    EXPECT_THAT(LoaderProbe::Events(), ::testing::Not(::testing::Contains("Start:Manager")))
        << "a disabled behaviour gets no Start";

    EXPECT_FALSE(eng.LoadSceneNow("Level9", error));
    EXPECT_THAT(error, HasSubstr("no scene named \"Level9\" (looked for "));
    EXPECT_THAT(error, HasSubstr("Level9.json"));
    EXPECT_EQ(eng.ActiveScene()->Name(), "Level1") << "a failed load keeps the current scene";
    EXPECT_FALSE(eng.LoadSceneNow("../basic/scenes/Level1", error)) << "names are not paths";
}

// Each bad file gives exactly one error, naming file, object path and field.
TEST_F(SceneLoaderTest, AFieldCalledTypeIsSetWhenTheComponentIsNamedUnderComponent) {
    auto scene = LoadClean("Typed");
    ASSERT_NE(scene, nullptr);
    auto* t = scene->Find("Gem")->GetComponent<LoaderTyped>();
    ASSERT_NE(t, nullptr);
    // Calm is the default, so Angry shows that the data set the field and that its type entry was
    // not taken for the component's name.
    EXPECT_EQ(t->type, Mood::Angry);
    EXPECT_EQ(t->n, 3);
    auto* inst = scene->Find("Other")->GetComponent<LoaderTyped>();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->type, Mood::Angry) << "the template's value";
    EXPECT_EQ(inst->n, 7) << "overridden through a plain type entry";
}

TEST_F(SceneLoaderTest, BadDataIsOneClearErrorPerProblem) {
    AssetDatabase::SetRoot(Fixture("bad"));
    struct Case {
        const char* scene;
        std::vector<std::string> parts;
    };
    // The parts are pieces of one message, split where the text between them is left open, such as
    // the folder in which a file was looked for. A path starting with bad/templates shows that the
    // fault lies in a template the scene uses, so the error names that file and an object path
    // inside it.
    const std::vector<Case> cases = {
        {"UnknownType",
         {"bad/scenes/UnknownType.json: object \"Root/Child\": ",
          "unknown component type \"NoSuchThing\""}},
        {"UnknownField",
         {"bad/scenes/UnknownField.json: object \"Root\", LoaderAllFields.bogus: unknown field",
          "has: flag, count"}},
        {"WrongType",
         {"bad/scenes/WrongType.json: object \"Root/Dashboard\", LoaderAllFields.speed: "
          "expected a number, got \"x\""}},
        {"IntRange",
         {"bad/scenes/IntRange.json: object \"Root\", LoaderAllFields.count: ",
          "out of 32-bit range: 3000000000"}},
        {"IntWrap",  // would wrap to -1 if read as a signed 64-bit number
         {"bad/scenes/IntWrap.json: object \"Root\", LoaderAllFields.count: ",
          "out of 32-bit range: 18446744073709551615"}},
        {"Dangling",
         {"bad/scenes/Dangling.json: object \"Root\", LoaderAllFields.target: ",
          "no object at path \"Nowhere/Else\""}},
        {"Ambiguous",
         {"bad/scenes/Ambiguous.json: object \"Root\", LoaderAllFields.target: ",
          "\"Cart/Wheel\" is ambiguous: 2 objects named \"Cart\""}},
        {"UnknownLayer",
         {"bad/scenes/UnknownLayer.json: object \"Root/Rock\", layer: unknown layer \"Lava\""}},
        {"UnknownTag", {"bad/scenes/UnknownTag.json: object \"Root\", tag: unknown tag \"Boss\""}},
        {"UnknownModel",
         {"bad/scenes/UnknownModel.json: object \"Root\", MeshRenderer.mesh: ",
          "expected one of Box, Capsule, Cone, Cube, Cylinder, Plane, Sphere", "got \"Iglu\""}},
        {"MissingTemplate",
         {"bad/scenes/MissingTemplate.json: object \"Canvas/Spooky\": ",
          "no template named \"Ghost\" (looked for ", "Ghost.json"}},
        {"SpawnGhost",
         {"bad/scenes/SpawnGhost.json: object \"Root\", LoaderAllFields.spawn: ",
          "no template named \"Ghost\""}},
        {"SpawnBroken",  // a referenced template must build, or Instantiate fails later
         {"bad/templates/BrokenUI.json: object \"Icon\", LoaderAllFields.speed: "}},
        {"MissingAsset",
         {"bad/scenes/MissingAsset.json: object \"Root\", LoaderAllFields.icon: ",
          "no sprite named \"nope\""}},
        {"Cycle",
         {"bad/templates/LoopB.json: object \"LoopA\": ",
          "template cycle: LoopA -> LoopB -> LoopA"}},
        {"Malformed", {"bad/scenes/Malformed.json: ", "parse error at line 3, column"}},
        {"Limits",  // a component's own Validate, after the forward reference resolved
         {"bad/scenes/Limits.json: object \"Root/Checker\", LoaderLimits: ",
          "target value 2 is below 5"}},
        {"BrokenInside",
         {"bad/templates/BrokenUI.json: object \"Icon\", LoaderAllFields.speed: ",
          "expected a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> errors;
        EXPECT_EQ(SceneLoader::Load(c.scene, errors), nullptr);
        // Exactly one error is allowed: a single fault must not set off follow-on messages that
        // would hide the real cause.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        for (const std::string& part : c.parts) EXPECT_THAT(errors[0], HasSubstr(part));
    }
}

TEST_F(SceneLoaderTest, EveryErrorOfAFileIsReported) {
    AssetDatabase::SetRoot(Fixture("bad"));
    std::vector<std::string> errors;
    EXPECT_EQ(SceneLoader::Load("Many", errors), nullptr);
    // The five faults are spread over two objects, three on A and two on B. The loader goes on
    // past each, so one load tells them all. The list is joined into one text because the order of
    // the messages is not checked.
    const std::string all = Joined(errors);
    EXPECT_EQ(errors.size(), 5u) << all;
    EXPECT_THAT(all, HasSubstr("object \"A\", layer: layer number out of range 0..31: 40"));
    EXPECT_THAT(all, HasSubstr("object \"A\", LoaderAllFields.mood: expected one of Calm, Angry"));
    EXPECT_THAT(all, HasSubstr("object \"A\", LoaderAllFields.flag: expected true or false"));
    EXPECT_THAT(all, HasSubstr("object \"B\", LoaderReceiver.value: expected an integer, got 2.5"));
    EXPECT_THAT(all, HasSubstr("object \"B\": unknown key \"colour\""));
}

}  // namespace
}  // namespace engine::test
