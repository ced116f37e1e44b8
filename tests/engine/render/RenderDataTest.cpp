// Render data: meshes (normals, tangents, bounds, validity), the built-in primitives, mesh
// renderer bounds and pictures (pixels and PNG round trips); Level1's render data is checked
// with the game's tests (tests/game/levels/ShippedDataTest.cpp).
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The first triangle gives (1, 0, 0) x (0, 1, 0) = (0, 0, 1). The second names vertex 5 of three,
// so RecalculateNormals must leave it out rather than read past the vertices, and the normals stay
// those of the first face alone.
TEST(MeshTest, NormalsFollowTheFacesAndSkipBadTriangles) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2, 0, 1, 5};
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 3u);
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::distance(n, Vec3(0, 0, 1)), 0, 1e-6f);
    EXPECT_FALSE(m.IsValid()) << "index 5 names no vertex";
    // Keeps the first three indices, which drops the bad triangle and makes the mesh valid again.
    m.triangles.resize(3);
    EXPECT_TRUE(m.IsValid());
    // Here u grows with x, so the tangent must point along +x. Tangents have four components; only
    // the first three are the direction.
    m.uv = {{0, 0}, {1, 0}, {0, 1}};
    m.RecalculateTangents();
    ASSERT_EQ(m.tangents.size(), 3u);
    EXPECT_NEAR(glm::distance(Vec3(m.tangents[0]), Vec3(1, 0, 0)), 0, 1e-6f);  // along +u
    // A per-vertex array may be empty, as colors was until now, but once filled it needs one entry
    // per vertex.
    m.colors = {Vec4(1)};
    EXPECT_FALSE(m.IsValid()) << "one colour for three vertices";
}

TEST(MeshTest, EveryPrimitiveIsAValidClosedLowPolyMesh) {
    // Walks the enum's own value table, so a primitive added to that table is checked here without
    // a change to the test.
    for (const auto& [name, value] : EnumTraits<PrimitiveType>::Values()) {
        SCOPED_TRACE(name);
        const auto mesh = PrimitiveMesh::Get(PrimitiveType(value));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GT(mesh->triangles.size(), 0u);
        // The list holds three indices per triangle, hence the division by 3.
        EXPECT_LT(mesh->triangles.size() / 3, 3000u) << "low-poly: a phone draws hundreds of these";
        EXPECT_EQ(PrimitiveMesh::Get(PrimitiveType(value)), mesh) << "built once and shared";
    }
    // Sizes level designers rely on.
    const auto size = [](PrimitiveType t) { return PrimitiveMesh::Get(t)->GetBounds().size; };
    // The box must be exactly 1 on each axis; the other shapes get a small tolerance for rounding
    // in their computed vertices.
    EXPECT_EQ(size(PrimitiveType::Box), Vec3(1));
    EXPECT_NEAR(size(PrimitiveType::Cylinder).y, 2, 1e-5f);
    EXPECT_NEAR(size(PrimitiveType::Capsule).y, 2, 1e-5f);
    EXPECT_NEAR(size(PrimitiveType::Capsule).x, 1, 1e-5f);
    EXPECT_NEAR(size(PrimitiveType::Plane).x, 10, 1e-5f);
    EXPECT_NEAR(size(PrimitiveType::Plane).y, 0, 1e-5f);
    EXPECT_NEAR(size(PrimitiveType::Sphere).x, 1, 1e-5f);
    // Composed models stand on their origin (so a level can set them on the ground); the wheel
    // and the bird are centred instead (a wheel turns about its axle).
    for (PrimitiveType t :
         {PrimitiveType::Crystal,  PrimitiveType::Cart,       PrimitiveType::Tent,
          PrimitiveType::Igloo,    PrimitiveType::Tree,       PrimitiveType::Shard,
          PrimitiveType::Floe,     PrimitiveType::Iceberg,    PrimitiveType::Serac,
          PrimitiveType::Crevasse, PrimitiveType::Snowman,    PrimitiveType::Cabin,
          PrimitiveType::IceHut,   PrimitiveType::LogPile,    PrimitiveType::Reeds,
          PrimitiveType::Lantern,  PrimitiveType::Ring,       PrimitiveType::IconGem,
          PrimitiveType::IconCoin, PrimitiveType::PortalRing, PrimitiveType::IglooBuild})
        EXPECT_NEAR(PrimitiveMesh::Get(t)->GetBounds().Min().y, 0, 0.05f) << EnumName(t);
    for (PrimitiveType t : {PrimitiveType::Wheel, PrimitiveType::Bird})
        EXPECT_NEAR(PrimitiveMesh::Get(t)->GetBounds().center.y, 0, 0.05f) << EnumName(t);
    // A height of 1 means a radius of 0.5 about the axle, so the scale of a wheel is its diameter.
    EXPECT_NEAR(size(PrimitiveType::Wheel).y, 1, 1e-4f);
}

TEST(BoundsTest, TransformedAndEncapsulated) {
    Bounds b(Vec3(0), Vec3(2));
    Mat4 m = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(QuatFromEuler({0, 45, 0}));
    // The result is the axis-aligned box around the turned one. A side of 2 turned by 45 degrees
    // about y spans 2 x sqrt(2), about 2.83, along x, while y keeps its 2.
    const Bounds t = b.Transformed(m);
    EXPECT_NEAR(t.center.x, 10, 1e-5f);
    EXPECT_NEAR(t.size.x, 2 * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.size.y, 2, 1e-5f);
    // Transformed left b as it was, from -1 to 1 on each axis. The new point therefore moves only
    // the upper x limit, from 1 to 5.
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
    // With no mesh set the renderer uses the unit box, so the size equals the scale and the centre
    // equals the position.
    EXPECT_EQ(r->WorldBounds().center, Vec3(1, 2, 3));
    EXPECT_EQ(r->WorldBounds().size, Vec3(2, 4, 2));
    auto own = std::make_shared<Mesh>();
    own->vertices = {{0, 0, 0}, {1, 1, 1}};
    r->SetSharedMesh(own);
    // This mesh runs from 0 to 1 instead of around its origin. Its low corner lands on the
    // position, and its high corner is (1 + 2, 2 + 4, 3 + 2) = (3, 6, 5).
    EXPECT_EQ(r->WorldBounds().Min(), Vec3(1, 2, 3));
    EXPECT_EQ(r->WorldBounds().Max(), Vec3(3, 6, 5));
    // A null mesh means going back to the chosen primitive, here the box, not drawing nothing.
    r->SetSharedMesh(nullptr);
    EXPECT_EQ(r->SharedMesh(), PrimitiveMesh::Get(PrimitiveType::Box));
}

TEST(MeshRendererTest, KeptWorldBoundsFollowAParentMoveAndAnotherPrimitive) {
    Scene scene("s");
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* o = scene.CreateObject("o");
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* r = o->AddComponent<MeshRenderer>();
    // This read has to come before the move: it gives the renderer bounds to keep, which the
    // parent's move must then make out of date.
    EXPECT_EQ(r->WorldBounds().center, Vec3(0));
    parent->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(r->WorldBounds().center, Vec3(5, 0, 0)) << "the parent moved after a read";
    const Vec3 box = r->WorldBounds().size;
    // The primitive is a plain field with no setter call to announce the change, so the next
    // WorldBounds() has to notice it by itself.
    r->mesh = PrimitiveType::Plane;
    EXPECT_NE(r->WorldBounds().size, box) << "another primitive, same placement";
    EXPECT_EQ(r->WorldBounds().size, PrimitiveMesh::Get(PrimitiveType::Plane)->GetBounds().size);
}

TEST(EnvironmentTest, TheSceneTakesItsFirstEnabledOneAndFogMustEndAfterItStarts) {
    Scene scene("s");
    EXPECT_EQ(Environment::Of(scene), nullptr) << "the renderer's defaults then";
    // The disabled one is created first, so a search that ignored the enabled state would return
    // it instead of the second.
    auto* off = scene.CreateObject("Off")->AddComponent<Environment>();
    off->SetEnabled(false);
    auto* on = scene.CreateObject("On")->AddComponent<Environment>();
    EXPECT_EQ(Environment::Of(scene), on);
    std::vector<std::string> errors;
    // Validate appends to the list it is given. The valid settings add nothing, so the single
    // entry after the second call comes from the fog range 80 to 40.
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
    const std::vector<uint8_t> png = t.EncodeToPNG();
    // Guards the index below; a PNG opens with an 8-byte signature whose second byte is 'P'.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    std::string error;
    const auto back = Texture2D::Decode(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    // Compares the stored bytes, not colours, so the way 0.5 was rounded when it was set cannot
    // matter.
    EXPECT_EQ(back->Bytes(), t.Bytes());
    EXPECT_EQ(back->GetPixels().size(), 6u);
    // A picture without pixels encodes to no bytes at all, and failed decodes or loads return null
    // with the reason in error.
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
    EXPECT_FALSE(Texture2D::Decode({1, 2, 3}, error));
    EXPECT_NE(error.find("not a picture"), std::string::npos);
    EXPECT_FALSE(Texture2D::Load("/no/such/file.png", error));
}

}  // namespace
}  // namespace engine
