/*
 * Makes copies, from a template name or from a live object, in a scene that an Engine is running,
 * and checks what a copy holds and when its life-cycle steps run. SetUp puts an empty scene in the
 * engine and plays one frame; a test then calls Instantiate and reads the copy, LoaderProbe's
 * event list and the log. That event list is shared by the whole process, so it is cleared before
 * a step is measured. Start and Update of a copy come only with a later Frame call.
 */
#include "engine/data/Instantiate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class InstantiateTest : public DataTestFixture {
  protected:
    void SetUp() override {
        DataTestFixture::SetUp();
        // The engine takes ownership of the scene, so the fixture keeps just a borrowed pointer,
        // valid as long as the engine holds this scene.
        eng.SetScene(std::make_unique<Scene>("Run"));
        scene = eng.ActiveScene();
        eng.Frame(1.0f / 30);
    }

    Engine eng;
    Scene* scene = nullptr;
};

TEST_F(InstantiateTest, AwakeRunsBeforeReturnAndStartBeforeTheFirstUpdate) {
    // The reference carries a name and no loaded data, so the template has to be looked up by that
    // name.
    SceneObject* coin = Instantiate(TemplateRef{"Coin", nullptr}, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(coin);
    // Steps go object by object, parent first: Coin gets both Awake and OnEnable before its child
    // Shine gets either. No Start is in the list yet.
    EXPECT_THAT(LoaderProbe::Events(),
                ElementsAre("Awake:Coin", "OnEnable:Coin", "Awake:Shine", "OnEnable:Shine"));
    EXPECT_EQ(coin->GetTransform().Position(), Vec3(5, 0, 0));
    // The template's reference must lead to the child of this very copy.
    EXPECT_EQ(coin->GetComponent<LoaderAllFields>()->target.Get(),
              &coin->GetTransform().Find("Shine")->GetObject());

    LoaderProbe::Events().clear();
    eng.Frame(1.0f / 30);
    // Here the order is by step instead: both objects get Start before either gets its first
    // Update.
    EXPECT_THAT(LoaderProbe::Events(),
                ElementsAre("Start:Coin", "Start:Shine", "Update:Coin", "Update:Shine"));

    // Under a parent the template's own local placement is kept; each copy is a new object.
    SceneObject* holder = scene->CreateObject("Holder");
    holder->GetTransform().SetPosition(Vec3(0, 0, 10));
    // This time the reference comes from loaded data, the coin's own spawn field.
    SceneObject* second =
        Instantiate(coin->GetComponent<LoaderAllFields>()->spawn, &holder->GetTransform());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetTransform().Parent(), &holder->GetTransform());
    // The holder's (0, 0, 10) plus the template's local (0, 1, 0) gives (0, 1, 10).
    EXPECT_EQ(second->GetTransform().Position(), Vec3(0, 1, 10));
    EXPECT_NE(second->GetInstanceID(), coin->GetInstanceID());
}

TEST_F(InstantiateTest, ABadTemplateGivesNothingAndOneLogLine) {
    AssetDatabase::SetRoot(Fixture("bad"));
    const size_t objects = scene->ObjectCount();
    for (const char* name : {"BrokenUI", "Ghost", "LoopA"}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the count of one below belongs to this name alone.
        Log::Clear();
        EXPECT_EQ(Instantiate(TemplateRef{name, nullptr}), nullptr);
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_THAT(Log::Lines()[0],
                    HasSubstr(std::string("Cannot instantiate template \"") + name));
        EXPECT_EQ(scene->ObjectCount(), objects) << "no half-built copy is left behind";
    }
    // The log still holds the line of the last round, LoopA.
    EXPECT_THAT(Log::Lines()[0], HasSubstr("template cycle"));

    Engine none;  // an engine without a scene is now current
    Log::Clear();
    // The lack of a scene must be the one thing reported, although the root still points at the
    // bad folder.
    EXPECT_EQ(Instantiate(TemplateRef{"Coin", nullptr}), nullptr);
    EXPECT_THAT(Log::Lines(), ElementsAre(HasSubstr("there is no active scene")));
}

// Two carts of the same name: a copy of the second must point at its own child, which a
// lookup by path alone would confuse with the first cart's.
TEST_F(InstantiateTest, CopyRemapsReferencesInsideTheTreeAndKeepsOthers) {
    SceneObject* bank = scene->CreateObject("Bank");
    auto* bankReceiver = bank->AddComponent<LoaderReceiver>();
    SceneObject* carts = scene->CreateObject("Carts");
    SceneObject* first = scene->CreateObject("Cart", &carts->GetTransform());
    scene->CreateObject("resources", &first->GetTransform());
    SceneObject* cart = scene->CreateObject("Cart", &carts->GetTransform());
    SceneObject* resources = scene->CreateObject("resources", &cart->GetTransform());
    cart->tag = "Player";
    cart->layer = 8;
    cart->GetTransform().SetLocalPosition(Vec3(0, 0, -2));
    resources->SetActive(false);
    auto* own = cart->AddComponent<LoaderReceiver>();
    own->value = 3;
    auto* f = cart->AddComponent<LoaderAllFields>();
    f->count = 5;
    f->mood = Mood::Angry;
    f->rewards = {{2, "x"}};
    // One reference leads into the copied tree and the next one out of it, to Bank; the copy has
    // to treat them differently.
    f->target = resources;
    f->receiver = bankReceiver;
    f->onDone.calls.push_back({cart, "LoaderReceiver", "Hit", 7});
    f->SetEnabled(false);
    LoaderProbe::Events().clear();
    cart->AddComponent<LoaderProbe>();
    // Adding the probe to an object in a running scene can record steps too; clearing again leaves
    // only those of the copy.
    LoaderProbe::Events().clear();

    SceneObject* copy = Instantiate(*cart, &carts->GetTransform());
    ASSERT_TRUE(copy);
    EXPECT_THAT(LoaderProbe::Events(), ElementsAre("Awake:Cart", "OnEnable:Cart"));
    EXPECT_EQ(copy->name, "Cart");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 8);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vec3(0, 0, -2));
    ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
    // Reached through the copy's transform, because a path such as "Carts/Cart/resources" now fits
    // several carts.
    SceneObject* copyResources = &copy->GetTransform().GetChild(0)->GetObject();
    EXPECT_FALSE(copyResources->ActiveSelf());

    auto* cf = copy->GetComponent<LoaderAllFields>();
    ASSERT_TRUE(cf);
    EXPECT_FALSE(cf->IsEnabled());
    EXPECT_EQ(cf->count, 5);
    EXPECT_EQ(cf->mood, Mood::Angry);
    ASSERT_EQ(cf->rewards.size(), 1u);
    EXPECT_EQ(cf->rewards[0].label, "x");
    EXPECT_EQ(cf->target.Get(), copyResources);
    EXPECT_EQ(cf->receiver.Get(), bankReceiver) << "a reference outside the copy keeps its target";
    ASSERT_EQ(cf->onDone.calls.size(), 1u);
    EXPECT_EQ(cf->onDone.calls[0].target.Get(), copy);
    // The hook's target was remapped, so its stored argument 7 must land on the copy's receiver
    // while the original's stays empty.
    cf->onDone.Invoke();
    EXPECT_THAT(copy->GetComponent<LoaderReceiver>()->hits, ElementsAre(7));
    EXPECT_TRUE(own->hits.empty());
    EXPECT_EQ(copy->GetComponent<LoaderReceiver>()->value, 3);

    EXPECT_EQ(f->target.Get(), resources) << "the original is untouched";
    EXPECT_EQ(scene->Find("Bank"), bank) << "every name is back";
    EXPECT_TRUE(Log::Lines().empty());

    // Without a parent the copy becomes a root at the original's world placement.
    carts->GetTransform().SetPosition(Vec3(10, 0, 0));
    // With carts at (10, 0, 0) and cart at local (0, 0, -2), resources stands at (10, 0, -2), and
    // the loose copy must too.
    SceneObject* loose = Instantiate(*resources);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
    EXPECT_EQ(loose->GetTransform().Position(), resources->GetTransform().Position());
}

}  // namespace
}  // namespace engine::test
