// Component lookups through the per-class tables (bases, interfaces beside Component, exact
// classes), the scene's per-type lists (ForEachOfType, VersionOf, AllOfType) and systems by
// their exact type.
#include <algorithm>
#include <set>

#include "CoreTestScene.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

struct Shape : Component {
    int id = 0;
};
struct Round : Shape {};
struct Ball : Round {};
struct Square : Shape {};
// An interface beside Component, placed after a data member so that it does not sit at the
// start of the object: a lookup must hand back the adjusted pointer.
struct Listening {
    virtual ~Listening() = default;
    virtual int Heard() const { return 7; }
};
struct Ear : Component, Listening {
    int padding[5] = {};
};

class ComponentClassTest : public CoreTest {};

TEST_F(ComponentClassTest, LookupsFindBasesInterfacesAndExactClasses) {
    Scene& s = NewScene();
    SceneObject* o = s.CreateObject("O");
    Ball* ball = o->AddComponent<Ball>();
    Square* square = o->AddComponent<Square>();
    Ear* ear = o->AddComponent<Ear>();
    Start();
    EXPECT_EQ(o->GetComponent<Shape>(), ball) << "the first component that is a Shape";
    EXPECT_EQ(o->GetComponent<Round>(), ball);
    EXPECT_EQ(o->GetComponent<Square>(), square);
    EXPECT_EQ(o->GetComponents<Shape>().size(), 2u);
    EXPECT_EQ(o->GetComponent<Transform>(), &o->GetTransform());
    // The interface comes back where dynamic_cast puts it, the first time and every time.
    for (int i = 0; i < 2; ++i) {
        Listening* l = o->GetComponent<Listening>();
        ASSERT_EQ(l, static_cast<Listening*>(ear));
        EXPECT_EQ(l->Heard(), 7);
    }
    // A second object of the same classes reads the same table.
    SceneObject* p = s.CreateObject("P");
    p->AddComponent<Square>();
    EXPECT_EQ(p->GetComponent<Round>(), nullptr);
    EXPECT_EQ(p->GetComponent<Listening>(), nullptr);
    EXPECT_NE(p->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(ComponentCast<const Shape>(static_cast<const Component*>(square)), square);
}

TEST_F(ComponentClassTest, SceneListsFollowAdditionsAndDeletionsNotVisibility) {
    Scene& s = NewScene();
    SceneObject* a = s.CreateObject("A");
    SceneObject* b = s.CreateObject("B", &a->GetTransform());
    a->AddComponent<Square>()->id = 1;
    b->AddComponent<Ball>()->id = 2;
    Start();
    std::set<int> seen;
    s.ForEachOfType<Shape>([&](Shape& x) { seen.insert(x.id); });
    EXPECT_EQ(seen, (std::set<int>{1, 2}));

    const uint64_t v0 = s.VersionOf<Shape>();
    const uint64_t balls0 = s.VersionOf<Ball>();
    b->SetActive(false);
    EXPECT_EQ(s.VersionOf<Shape>(), v0) << "hiding is not a change of the list";
    EXPECT_EQ(s.AllOfType<Shape>().size(), 2u) << "hidden ones are kept";

    SceneObject* c = s.CreateObject("C");
    c->AddComponent<Square>()->id = 3;
    EXPECT_NE(s.VersionOf<Shape>(), v0);
    EXPECT_EQ(s.VersionOf<Ball>(), balls0) << "another class's list moved";
    // In hierarchy order: A, its child B, then C.
    std::vector<int> order;
    for (Shape* x : s.AllOfType<Shape>()) order.push_back(x->id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    const uint64_t v1 = s.VersionOf<Shape>();
    s.Destroy(c);
    EXPECT_EQ(s.VersionOf<Shape>(), v1) << "until the end of the frame it is still there";
    Frames(1);
    EXPECT_NE(s.VersionOf<Shape>(), v1);
    EXPECT_EQ(s.AllOfType<Shape>().size(), 2u);
}

TEST_F(ComponentClassTest, AClassWhoseListEmptiedIsFoundAgainWhenItComesBack) {
    Scene& s = NewScene();
    s.CreateObject("A")->AddComponent<Square>();
    Start();
    int n = 0;
    s.ForEachOfType<Ball>([&](Ball&) { ++n; });  // learns the classes present: no Ball
    EXPECT_EQ(n, 0);
    SceneObject* b = s.CreateObject("B");
    b->AddComponent<Ball>();
    s.ForEachOfType<Round>([&](Round&) { ++n; });
    EXPECT_EQ(n, 1);
    s.Destroy(b);
    Frames(1);
    const uint64_t empty = s.VersionOf<Round>();
    s.CreateObject("Again")->AddComponent<Ball>();
    EXPECT_NE(s.VersionOf<Round>(), empty);
    n = 0;
    s.ForEachOfType<Round>([&](Round&) { ++n; });
    EXPECT_EQ(n, 1);
}

struct SystemA : SceneSystem {
    explicit SystemA(Scene&) {}
};
struct SystemB : SceneSystem {
    explicit SystemB(Scene&) {}
};

TEST_F(ComponentClassTest, SystemsAreFoundByTheirType) {
    Scene& s = NewScene();
    EXPECT_EQ(s.FindSystem<SystemA>(), nullptr);
    SystemA& a = s.System<SystemA>();
    SystemB& b = s.System<SystemB>();
    EXPECT_EQ(&s.System<SystemA>(), &a) << "made once";
    EXPECT_EQ(s.FindSystem<SystemB>(), &b);
}

}  // namespace
}  // namespace engine::test
