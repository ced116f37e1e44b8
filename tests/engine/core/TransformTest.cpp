#include <cmath>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "CoreTestScene.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerConvention, TurnsZThenXThenY) {
    // Turning world up by (10, yaw, 0) gives (sin yaw sin 10, cos 10, cos yaw sin 10).
    for (float yaw : {0.0f, 30.0f, 90.0f, 200.0f}) {
        Vec3 v = QuatFromEuler({10, yaw, 0}) * Vec3(0, 1, 0);
        const float s10 = std::sin(10 * kDeg2Rad), c10 = std::cos(10 * kDeg2Rad);
        ExpectNear(v, {std::sin(yaw * kDeg2Rad) * s10, c10, std::cos(yaw * kDeg2Rad) * s10});
    }
}

TEST(EulerConvention, DecomposesIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{20, 45, 30}, {20, 45, 30}}, {{0, 370, 0}, {0, 10, 0}},  {{350, 180, 5}, {350, 180, 5}},
    };
    for (auto& c : cases) {
        Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Compare as rotations where angles are ambiguous, and as numbers otherwise.
        ExpectNear(QuatFromEuler(e) * Vec3(0.3f, 0.5f, 0.8f),
                   QuatFromEuler(c.out) * Vec3(0.3f, 0.5f, 0.8f));
        ExpectNear(e, c.out, 1e-2f);
    }
}

class TransformTest : public CoreTest {};

TEST_F(TransformTest, WorldFollowsParentChain) {
    Scene& s = NewScene();
    Transform& parent = s.CreateObject("P")->GetTransform();
    Transform& child = s.CreateObject("C", &parent)->GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Forward (+z) of a parent turned 90 degrees about y is +x; scale doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    child.SetPosition({10, 5, 0});
    ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
}

// World values are kept between reads; every change above a transform must still reach it.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
    Scene& s = NewScene();
    Transform& g = s.CreateObject("G")->GetTransform();
    Transform& p = s.CreateObject("P", &g)->GetTransform();
    Transform& c = s.CreateObject("C", &p)->GetTransform();
    Transform& other = s.CreateObject("O")->GetTransform();
    c.SetLocalPosition({0, 0, 1});
    ExpectNear(c.Position(), {0, 0, 1});  // read once: now kept
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 position;
    } steps[] = {
        {"grandparent moved",
         [&] {
             g.SetLocalPosition({5, 0, 0});
         },
         {5, 0, 1}},
        {"parent turned",
         [&] {
             p.SetLocalEulerAngles({0, 90, 0});
         },
         {6, 0, 0}},
        {"grandparent scaled",
         [&] {
             g.SetLocalScale({2, 2, 2});
         },
         {7, 0, 0}},
        {"child moved in world",
         [&] {
             c.SetPosition({1, 1, 1});
         },
         {1, 1, 1}},
        {"parent moved",
         [&] {
             p.SetPosition({0, 0, 0});
         },
         {-4, 1, 1}},
        {"re-parented, local kept", [&] { c.SetParent(&other, false); }, {-0.5f, 0.5f, -2}},
        {"new parent moved",
         [&] {
             other.SetLocalPosition({0, 10, 0});
         },
         {-0.5f, 10.5f, -2}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const uint32_t before = c.WorldVersion();
        st.change();
        ExpectNear(c.Position(), st.position);
        EXPECT_NE(c.WorldVersion(), before) << "a change above moves the version";
        const uint32_t after = c.WorldVersion();
        ExpectNear(c.Position(), st.position);
        EXPECT_EQ(c.WorldVersion(), after) << "reading again changes nothing";
        // The kept value agrees with the matrix and with a point taken through the chain.
        const Mat4 m = c.LocalToWorldMatrix();
        ExpectNear(Vec3(m[3]), c.Position());
        ExpectNear(c.TransformPoint({0, 0, 0}), c.Position());
    }
    other.SetLocalPosition({0, 10, 0});  // the same value again: still a change of the input
    const uint32_t v = c.WorldVersion();
    g.SetLocalPosition({9, 9, 9});  // no longer above c: c stays as it was
    EXPECT_EQ(c.WorldVersion(), v);
}

TEST_F(TransformTest, ReparentKeepsOrResetsWorldPlacement) {
    Scene& s = NewScene();
    Transform& a = s.CreateObject("A")->GetTransform();
    Transform& b = s.CreateObject("B")->GetTransform();
    Transform& c = s.CreateObject("C")->GetTransform();
    a.SetLocalPosition({5, 0, 0});
    a.SetLocalEulerAngles({0, 45, 0});
    c.SetLocalPosition({1, 1, 1});

    c.SetParent(&a, true);  // keeps the world placement
    ExpectNear(c.Position(), {1, 1, 1});
    ExpectNear(c.EulerAngles(), {0, 0, 0}, 1e-2f);

    c.SetParent(&b, false);  // keeps the local values instead
    b.SetLocalPosition({0, 10, 0});
    ExpectNear(c.Position(), c.LocalPosition() + Vec3(0, 10, 0));

    c.SetParent(&c, true);  // a cycle is refused
    EXPECT_EQ(c.Parent(), &b);
    b.SetParent(&c, true);
    EXPECT_EQ(b.Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    Scene& s = NewScene();
    Transform& root = s.CreateObject("Root")->GetTransform();
    Transform& x = s.CreateObject("X", &root)->GetTransform();
    Transform& y = s.CreateObject("Y", &root)->GetTransform();
    Transform& z = s.CreateObject("Z", &root)->GetTransform();
    s.CreateObject("Leaf", &y);
    EXPECT_EQ(z.GetSiblingIndex(), 2);
    z.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &z);
    EXPECT_EQ(root.GetChild(1), &x);
    x.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(root.GetChild(2), &x);
    z.SetParent(&y);  // re-parenting puts the object last among its new siblings
    EXPECT_EQ(y.GetChild(1), &z);
    EXPECT_EQ(s.Find("Root/Y/Leaf"), &y.GetChild(0)->GetObject());
    EXPECT_EQ(s.Find("Root/Y/Z"), &z.GetObject());
    EXPECT_EQ(s.Find("Root/Nope"), nullptr);
    EXPECT_EQ(z.GetObject().Path(), "Root/Y/Z");
}

TEST_F(TransformTest, LookAtTurnsForwardToTarget) {
    Scene& s = NewScene();
    Transform& t = s.CreateObject("Eye")->GetTransform();
    t.SetPosition({1, 2, 3});
    t.LookAt({4, 2, 7});
    ExpectNear(t.Forward(), glm::normalize(Vec3(3, 0, 4)));
    EXPECT_NEAR(t.Up().y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
