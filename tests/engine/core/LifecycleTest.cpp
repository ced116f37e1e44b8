/*
 * Follows objects and components from creation to destruction: the order of their callbacks, what
 * hiding and disabling hold back, when destruction takes effect, what handles then return, and how
 * lookups treat hidden objects. Most lifecycle tests attach recorders that write "label:Callback"
 * lines into the fixture's journal, run a few frames and compare the whole journal, so one extra
 * or missing callback fails them. Whether components are added before or after Start() matters:
 * before it their Awake waits for the scene to start, after it Awake runs inside AddComponent. Raw
 * pointers to destroyed objects are used only until the frame that deletes them; handles are what
 * may be asked afterwards.
 */
#include "CoreTestScene.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectKeeper.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Reflect.h"
#include "engine/data/RegisterComponent.h"

namespace engine::test {
namespace {

// Early and Late add nothing to Recorder. They are separate types so that each can be registered
// with its own execution order.
class Early : public Recorder {};
class Late : public Recorder {};
// Registered classes with only a late step, and with neither frame step.
class LateOnly : public Component {
  public:
    int lateUpdates = 0;
    void LateUpdate() override { ++lateUpdates; }
};
class Still : public Component {
  public:
    bool started = false;
    void Start() override { started = true; }
};
// Keeps what it is handed back, or declines.
class Pool : public Component, public ObjectKeeper {
  public:
    bool take = true;
    std::vector<SceneObject*> kept;
    // The answer decides the object's fate: true leaves it with the pool, false lets it be
    // deleted. Only accepted objects are listed, so the size of kept shows whether a later one was
    // turned down.
    bool TakeBack(SceneObject& o) override {
        if (!take) return false;
        kept.push_back(&o);
        return true;
    }
};

}  // namespace
}  // namespace engine::test

namespace engine::test {
// Lower numbers run first. A plain Recorder has no number here and runs between -50 and 100.
FM_REGISTER_COMPONENT_ORDER(Early, -50);
FM_REGISTER_COMPONENT_ORDER(Late, 100);
FM_REGISTER_COMPONENT(LateOnly);
FM_REGISTER_COMPONENT(Still);
FM_REGISTER_COMPONENT(Pool);
}  // namespace engine::test

namespace engine::test {
namespace {

class LifecycleTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Recorders reach the journal through a static pointer, so it must be set before a test
        // creates any of them.
        Recorder::journal = &journal;
    }
    // The journal is a member of this fixture and is destroyed before the members of its base, so
    // the static pointer is cleared here rather than left to outlive the vector.
    void TearDown() override { Recorder::journal = nullptr; }
    // The label is set after AddComponent returns. In a scene that has not started this is early
    // enough for Awake; in a running one Awake and OnEnable have already been written with an
    // empty label.
    template <class T>
    T* Add(SceneObject* o, const char* label) {
        T* t = o->AddComponent<T>();
        t->label = label;
        return t;
    }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, SceneLoadRunsAwakeEnableThenStartInExecutionOrder) {
    Scene& s = NewScene();
    // Added in the reverse of the expected order, so the result cannot come from creation order.
    Add<Late>(s.CreateObject("A"), "late");
    Add<Recorder>(s.CreateObject("B"), "plain");
    Add<Early>(s.CreateObject("C"), "early");
    Start();
    // Awake and OnEnable run as a pair for one component before the next has its turn; the Starts
    // follow in a pass of their own, when everything in the scene is awake.
    const std::vector<std::string> expected = {"early:Awake",    "early:OnEnable", "plain:Awake",
                                               "plain:OnEnable", "late:Awake",     "late:OnEnable",
                                               "early:Start",    "plain:Start",    "late:Start"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"early:Update", "plain:Update", "late:Update"}));
}

TEST_F(LifecycleTest, OnlyClassesWithAFrameStepAreListedForIt) {
    Scene& s = NewScene();
    auto* early = Add<Early>(s.CreateObject("A"), "early");  // Update inherited from Recorder
    auto* late = s.CreateObject("B")->AddComponent<LateOnly>();
    auto* still = s.CreateObject("C")->AddComponent<Still>();
    Start();
    Frames(2);
    EXPECT_TRUE(early->ReceivesFrameSteps());
    EXPECT_EQ(early->updates, 2);
    EXPECT_TRUE(late->ReceivesFrameSteps());
    EXPECT_EQ(late->lateUpdates, 2);
    // Having no frame step keeps a component off the frame lists, yet it still gets its Start.
    EXPECT_FALSE(still->ReceivesFrameSteps());
    EXPECT_TRUE(still->started);
}

// A kept object dies as a deleted one does (its steps, its handles) but its keeper has it
// again, hidden at the root, and it wakes anew when shown; a keeper that declines, or is
// being destroyed itself, lets it be deleted.
TEST_F(LifecycleTest, AKeptObjectDiesAndIsHandedBackToItsKeeper) {
    Scene& s = NewScene();
    Pool* pool = s.CreateObject("Pool")->AddComponent<Pool>();
    SceneObject* holder = s.CreateObject("Holder");
    SceneObject* piece = s.CreateObject("Piece", &holder->GetTransform());
    SceneObject* other = s.CreateObject("Other", &holder->GetTransform());
    Recorder* r = Add<Recorder>(piece, "r");
    // Only the piece has a keeper. Its sibling goes through the same destruction without one,
    // which shows both outcomes in one frame.
    piece->SetKeeper(pool);
    Start();
    Frames(1);
    // Taken before the destruction. The raw pointers piece and r stay usable afterwards because
    // the object survives, while handles from its former life must come up empty.
    const Handle<SceneObject> pieceHandle = piece;
    const Handle<Component> recorderHandle = r;
    const Handle<SceneObject> otherHandle = other;
    const size_t live = ObjectRegistry::LiveCount();
    journal.clear();
    s.Destroy(holder);  // the piece goes with what holds it
    Frames(1);
    // Destruction waits for the end of the frame, so the recorder gets one more Update before it
    // is disabled and destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Update", "r:OnDisable", "r:OnDestroy"}));
    ASSERT_EQ(pool->kept, (std::vector<SceneObject*>{piece}));
    EXPECT_FALSE(pieceHandle.Get()) << "handles to it are gone";
    EXPECT_FALSE(recorderHandle.Get());
    EXPECT_FALSE(otherHandle.Get()) << "what had no keeper is deleted";
    // The kept piece, its transform and its recorder still count as live; only four objects leave.
    EXPECT_EQ(ObjectRegistry::LiveCount(), live - 4) << "holder and other, with their transforms";
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_FALSE(piece->IsDestroyPending());
    EXPECT_EQ(piece->GetTransform().Parent(), nullptr);
    // Found by its bare name because it now sits at the root. It is hidden, and Find returns it
    // all the same.
    EXPECT_EQ(s.Find("Piece"), piece);
    journal.clear();
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "hidden: no steps";
    // The object starts a new life: Awake and Start run a second time on the same recorder, so a
    // component on a kept object must be able to set itself up again.
    piece->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update"}));

    pool->take = false;
    s.Destroy(piece);
    Frames(1);
    EXPECT_EQ(pool->kept.size(), 1u);
    EXPECT_EQ(s.Find("Piece"), nullptr) << "declined: deleted";

    SceneObject* last = s.CreateObject("Last");
    last->SetKeeper(pool);
    // Willing again, so that Last can only disappear because its keeper is going too, not because
    // it was declined.
    pool->take = true;
    s.Destroy(last);
    // The pool is deleted at the end of this frame, so the pointer to it must not be read after
    // that.
    s.Destroy(&pool->GetObject());  // the keeper goes in the same frame
    Frames(1);
    EXPECT_EQ(s.Find("Last"), nullptr);
}

TEST_F(LifecycleTest, HiddenObjectWakesWhenFirstShownAndStartsBeforeItsFirstUpdate) {
    Scene& s = NewScene();
    SceneObject* parent = s.CreateObject("Parent");
    SceneObject* child = s.CreateObject("Child", &parent->GetTransform());
    Recorder* r = Add<Recorder>(child, "r");
    // Hidden before the scene starts, so the child gets not even an Awake; being active itself
    // does not help under a hidden parent.
    parent->SetActive(false);
    Start();
    Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    // Awake and OnEnable run inside SetActive, with no frame in between. Start waits for the next
    // frame and comes just before the first Update, hence index 2 below.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "r:Update");
    EXPECT_EQ(journal[2], "r:Start");
    parent->SetActive(false);
    // Hiding the parent disables the child's component at once too, without waiting for a frame.
    EXPECT_EQ(journal.back(), "r:OnDisable");
    const int updates = r->updates;
    Frames(3);
    EXPECT_EQ(r->updates, updates);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    NewScene();
    Scene& s = Start();
    Frames(1);
    Recorder* r = Add<Recorder>(s.CreateObject("Late"), "r");
    // Awake ran inside AddComponent, before the label was set.
    EXPECT_EQ(journal, (std::vector<std::string>{":Awake", ":OnEnable"}));
    // Awake but not yet started: the first Update needs a frame, and Start goes before it.
    EXPECT_EQ(r->updates, 0);
    Frames(1);
    EXPECT_EQ(journal[2], "r:Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoStartOrUpdateUntilEnabled) {
    Scene& s = NewScene();
    Recorder* r = Add<Recorder>(s.CreateObject("A"), "r");
    // Unlike hiding the object, disabling the component still lets Awake run when the scene
    // starts; it holds back OnEnable, Start and Update.
    r->SetEnabled(false);
    Start();
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake"}));
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update"}));
    r->SetEnabled(false);
    EXPECT_EQ(journal.back(), "r:OnDisable");
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    Scene& s = NewScene();
    SceneObject* parent = s.CreateObject("Parent");
    SceneObject* child = s.CreateObject("Child", &parent->GetTransform());
    Add<Recorder>(child, "child");
    Start();
    // Handles to the parent, the child and the component, because destroying the parent has to end
    // all three.
    Handle<SceneObject> hp(parent), hc(child);
    Handle<Recorder> hr(child->GetComponent<Recorder>());

    s.Destroy(parent);
    // Still there, still in its parent's children, still found.
    EXPECT_TRUE(hp && hc && hr);
    EXPECT_EQ(s.Find("Parent/Child"), child);
    EXPECT_EQ(s.FindObjectOfType<Recorder>(), hr.Get());
    journal.clear();
    Frames(1);
    // The doomed child still takes part in the rest of the frame, so Update comes before its end.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child:Update", "child:OnDisable", "child:OnDestroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_TRUE(hr == nullptr);
    EXPECT_EQ(s.Find("Parent"), nullptr);
    EXPECT_EQ(s.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    Scene& s = NewScene();
    SceneObject* o = s.CreateObject("A");
    Recorder* r = Add<Recorder>(o, "r");
    Start();
    Handle<Recorder> h(r);
    s.Destroy(r);
    s.Destroy(&o->GetTransform());  // refused with a log line
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // What is left is the transform, which an object cannot lose on its own.
    EXPECT_EQ(o->Components().size(), 1u);
    // The single line is the refusal, so destroying the recorder logged nothing.
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST_F(LifecycleTest, HandleToAReusedSlotStaysNone) {
    Scene& s = NewScene();
    Start();
    SceneObject* a = s.CreateObject("A");
    Handle<SceneObject> old(a);
    s.Destroy(a);
    Frames(1);
    // The checks hold wherever the new object lands. If the slot is the same one, the old handle
    // must still tell the two apart and not return B.
    SceneObject* b = s.CreateObject("B");  // likely takes the freed slot
    EXPECT_FALSE(old);
    EXPECT_TRUE(Handle<SceneObject>(b));
}

TEST_F(LifecycleTest, ApplicationEventsReachShownEnabledComponents) {
    struct Listener : Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    Scene& s = NewScene();
    auto* shown = s.CreateObject("Shown")->AddComponent<Listener>();
    SceneObject* hiddenObj = s.CreateObject("Hidden");
    auto* hidden = hiddenObj->AddComponent<Listener>();
    hiddenObj->SetActive(false);
    Start();
    // The three calls deliver their events directly; no frame runs before the lists are compared.
    engine.SetFocus(false);
    engine.SetPause(true);
    engine.Quit();
    EXPECT_EQ(shown->seen, (std::vector<std::string>{"blur", "pause", "quit"}));
    EXPECT_TRUE(hidden->seen.empty());
}

class LookupTest : public CoreTest {};

struct Marker : Component {
    int id = 0;
};

TEST_F(LookupTest, ChildrenParentsAndSceneWide) {
    Scene& s = NewScene();
    SceneObject* root = s.CreateObject("Root");
    SceneObject* a = s.CreateObject("A", &root->GetTransform());
    SceneObject* a1 = s.CreateObject("A1", &a->GetTransform());
    SceneObject* b = s.CreateObject("B", &root->GetTransform());
    a1->AddComponent<Marker>()->id = 1;
    b->AddComponent<Marker>()->id = 2;
    // Hides A and with it A1, which carries marker 1. Marker 2 on B stays visible, so the id tells
    // whether a lookup skipped hidden objects.
    a->SetActive(false);
    Start();

    // Depth-first, self first; hidden ones only when asked.
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 1);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search upwards begins at the object itself, so it returns A1's own transform and not
    // A's.
    EXPECT_EQ(a1->GetComponentInParent<Transform>(), &a1->GetTransform());
    EXPECT_EQ(s.FindObjectOfType<Marker>()->id, 2);
    EXPECT_EQ(s.FindObjectOfType<Marker>(true)->id, 1);
    EXPECT_EQ(s.FindObjectsOfType<Marker>(true).size(), 2u);
    // Now both markers are hidden, and the default lookup returns null although both still exist.
    b->SetActive(false);
    EXPECT_EQ(s.FindObjectOfType<Marker>(), nullptr);
}

TEST_F(LookupTest, InstanceIdsFollowCreationOrder) {
    auto build = [](Scene& s) {
        SceneObject* r = s.CreateObject("R");
        s.CreateObject("C", &r->GetTransform());
        return std::vector<int>{r->GetInstanceID(),
                                r->GetTransform().GetChild(0)->GetObject().GetInstanceID()};
    };
    // Two scenes alive at once give the same ids for the same steps, so ids are counted per scene
    // and not across the process.
    Scene one("One"), two("Two");
    EXPECT_EQ(build(one), build(two));
}

}  // namespace
}  // namespace engine::test
