// Render data: meshes (normals, tangents, bounds, validity), the model library, mesh
// renderer bounds and pictures (pixels and PNG round trips); Level1's render data is checked
// with the game's tests (tests/game/levels/ShippedDataTest.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/data/Texture2D.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"

namespace engine {
namespace {

TEST(MeshTest, NormalsFollowTheFacesAndSkipBadTriangles) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The second triangle uses index 5 while only vertices 0 to 2 exist, so the normals must come
    // from the first alone: (1,0,0) cross (0,1,0) gives (0,0,1).
    m.triangles = {0, 1, 2, 0, 1, 5};
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 3u);
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::distance(n, Vec3(0, 0, 1)), 0, 1e-6f);
    EXPECT_FALSE(m.IsValid()) << "index 5 names no vertex";
    m.triangles.resize(3);
    EXPECT_TRUE(m.IsValid());
    // With u growing along x and v along y, the tangent must come out as +x. Tangents carry more
    // than three components, so the check below compares just the direction.
    m.uv = {{0, 0}, {1, 0}, {0, 1}};
    m.RecalculateTangents();
    ASSERT_EQ(m.tangents.size(), 3u);
    EXPECT_NEAR(glm::distance(Vec3(m.tangents[0]), Vec3(1, 0, 0)), 0, 1e-6f);  // along +u
    m.colors = {Vec4(1)};
    EXPECT_FALSE(m.IsValid()) << "one colour for three vertices";
}

TEST(ModelTest, TheBasicShapesAreValidSharedMeshesOfTheSizesDesignersKnow) {
    for (const char* name : {"Box", "Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Plane"}) {
        SCOPED_TRACE(name);
        const Model model(name);
        ASSERT_TRUE(model.Known());
        const auto mesh = model.SharedMesh();
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GT(mesh->triangles.size(), 0u);
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size()) << "normals worked out when built";
        // This compares pointers, so a second mesh with equal contents would fail.
        EXPECT_EQ(Model(name).SharedMesh(), mesh) << "built once and shared";
    }
    EXPECT_EQ(Model("Cube"), Model("Box")) << "another name of the box";
    EXPECT_EQ(Model("Cube").Name(), "Box");
    EXPECT_EQ(Model(), Model("Box")) << "the default";
    const auto size = [](const char* name) { return Model(name).SharedMesh()->GetBounds().size; };
    EXPECT_EQ(size("Box"), Vec3(1));
    EXPECT_NEAR(size("Cylinder").y, 2, 1e-5f);
    EXPECT_NEAR(size("Capsule").y, 2, 1e-5f);
    EXPECT_NEAR(size("Capsule").x, 1, 1e-5f);
    EXPECT_NEAR(size("Cone").y, 1, 1e-5f);
    EXPECT_NEAR(size("Plane").x, 10, 1e-5f);
    EXPECT_NEAR(size("Plane").y, 0, 1e-5f);
    EXPECT_NEAR(size("Sphere").x, 1, 1e-5f);
}

// A model this test program adds, as the game adds its own.
Mesh Wedge() {
    // The order 0, 2, 1 winds the opposite way to the triangle in MeshTest. No normals are given
    // here, so the three that the test below finds must have been added by the library.
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 2, 1};
    return m;
}
// Registered at namespace scope, so the name is already known when a test body looks it up.
FM_REGISTER_MODEL("TestWedge", Wedge);

TEST(ModelTest, RegisteredModelsAreFoundByNameAndANameIsGivenOnce) {
    const Model wedge("TestWedge");
    ASSERT_TRUE(wedge.Known());
    EXPECT_EQ(wedge.Name(), "TestWedge");
    ASSERT_TRUE(wedge.SharedMesh());
    EXPECT_EQ(wedge.SharedMesh()->vertices.size(), 3u);
    EXPECT_EQ(wedge.SharedMesh()->normals.size(), 3u);
    const std::vector<std::string> names = Model::Names();
    // Aliases are listed beside real names: "Cube" appears although a model made from it calls
    // itself "Box".
    EXPECT_THAT(names, ::testing::IsSupersetOf({"Box", "Cube", "TestWedge"}));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // An unknown name does not throw. It gives a model without a mesh and with an empty name, so
    // callers can test Known().
    const Model none("NoSuchModel");
    EXPECT_FALSE(none.Known());
    EXPECT_EQ(none.SharedMesh(), nullptr);
    EXPECT_EQ(none.Name(), "");

    // Four refusals: a name already registered, a built-in name, an alias already in use, and an
    // alias for a model that does not exist. The last check shows that the refused calls replaced
    // nothing.
    EXPECT_THROW(Model::Register("TestWedge", Wedge), std::logic_error);
    EXPECT_THROW(Model::Register("Box", Wedge), std::logic_error) << "the engine's own names too";
    EXPECT_THROW(Model::RegisterAlias("Cube", "TestWedge"), std::logic_error);
    EXPECT_THROW(Model::RegisterAlias("TestAlias", "NoSuchModel"), std::logic_error);
    EXPECT_EQ(Model("TestWedge").SharedMesh(), wedge.SharedMesh()) << "the first one kept";
}

TEST(BoundsTest, TransformedAndEncapsulated) {
    Bounds b(Vec3(0), Vec3(2));
    // The translation stands on the left, so the box turns about its own centre first and then
    // moves to x = 10. Turned 45 degrees about y, a side of 2 spans its diagonal, 2 * sqrt(2) or
    // about 2.83, while the height stays 2.
    Mat4 m = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(QuatFromEuler({0, 45, 0}));
    const Bounds t = b.Transformed(m);
    EXPECT_NEAR(t.center.x, 10, 1e-5f);
    EXPECT_NEAR(t.size.x, 2 * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.size.y, 2, 1e-5f);
    // The box spans -1 to 1 on each axis, so this point pushes out the maximum x alone.
    b.Encapsulate(Vec3(5, 0, 0));
    EXPECT_EQ(b.Min(), Vec3(-1));
    EXPECT_EQ(b.Max(), Vec3(5, 1, 1));
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransformAndAnOwnMesh) {
    Scene scene("s");
    SceneObject* o = scene.CreateObject("o");
    o->GetTransform().SetPosition({1, 2, 3});
    o->GetTransform().SetLocalScale({2, 4, 2});
    auto* r = o->AddComponent<MeshRenderer>();
    // No mesh was set, so the bounds are those of the default unit box, scaled by (2, 4, 2) and
    // centred on the position.
    EXPECT_EQ(r->WorldBounds().center, Vec3(1, 2, 3));
    EXPECT_EQ(r->WorldBounds().size, Vec3(2, 4, 2));
    auto own = std::make_shared<Mesh>();
    // This mesh is not centred on its origin: its corners 0 and 1 are scaled and then moved,
    // giving x from 1 to 3, y from 2 to 6 and z from 3 to 5.
    own->vertices = {{0, 0, 0}, {1, 1, 1}};
    r->SetSharedMesh(own);
    EXPECT_EQ(r->WorldBounds().Min(), Vec3(1, 2, 3));
    EXPECT_EQ(r->WorldBounds().Max(), Vec3(3, 6, 5));
    // Setting null drops the own mesh and falls back to the named model.
    r->SetSharedMesh(nullptr);
    EXPECT_EQ(r->SharedMesh(), Model("Box").SharedMesh());
}

TEST(MeshRendererTest, KeptWorldBoundsFollowAParentMoveAndAnotherPrimitive) {
    Scene scene("s");
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* o = scene.CreateObject("o");
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* r = o->AddComponent<MeshRenderer>();
    // This read must come before the move: bounds kept from it would be stale once the parent has
    // moved, and the next read has to notice.
    EXPECT_EQ(r->WorldBounds().center, Vec3(0));
    parent->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(r->WorldBounds().center, Vec3(5, 0, 0)) << "the parent moved after a read";
    const Vec3 box = r->WorldBounds().size;
    // Nothing in the transform changes here, so the bounds must also follow a direct write to the
    // mesh field.
    r->mesh = Model("Plane");
    EXPECT_NE(r->WorldBounds().size, box) << "another primitive, same placement";
    EXPECT_EQ(r->WorldBounds().size, Model("Plane").SharedMesh()->GetBounds().size);
}

TEST(EnvironmentTest, TheSceneTakesItsFirstEnabledOneAndFogMustEndAfterItStarts) {
    Scene scene("s");
    EXPECT_EQ(Environment::Of(scene), nullptr) << "the renderer's defaults then";
    // The disabled one is created first, so picking simply the first in the scene would fail.
    auto* off = scene.CreateObject("Off")->AddComponent<Environment>();
    off->SetEnabled(false);
    auto* on = scene.CreateObject("On")->AddComponent<Environment>();
    EXPECT_EQ(Environment::Of(scene), on);
    // The same list goes to both Validate calls. It is still empty after the first, so the single
    // error belongs to the second.
    std::vector<std::string> errors;
    on->Validate(errors);
    EXPECT_TRUE(errors.empty());
    on->fogStart = 80;
    on->fogEnd = 40;
    on->Validate(errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fog must start"), std::string::npos) << errors[0];
}

TEST(Texture2DTest, PixelsAndPngRoundTrip) {
    Texture2D t(3, 2);
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(2, 1, {0, 0.5f, 1, 0.5f});
    t.SetPixel(9, 9, {1, 1, 1, 1});  // outside: ignored
    // The round trip compares stored bytes with stored bytes, so any rounding of 0.5 when the
    // pixel was set cannot fail it. A PNG starts with an eight-byte signature whose second byte is
    // 'P'.
    const std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    std::string error;
    const auto back = Texture2D::Decode(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(back->Bytes(), t.Bytes());
    EXPECT_EQ(back->GetPixels().size(), 6u);
    // An empty texture encodes to no bytes. Input that cannot be decoded or loaded gives a null
    // result, with the reason left in error.
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
    EXPECT_FALSE(Texture2D::Decode({1, 2, 3}, error));
    EXPECT_NE(error.find("not a picture"), std::string::npos);
    EXPECT_FALSE(Texture2D::Load("/no/such/file.png", error));
}

}  // namespace
}  // namespace engine
