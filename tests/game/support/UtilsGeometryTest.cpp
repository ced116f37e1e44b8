// Geometry helpers of Utils: paths, areas, angle ranges, bounds, screen boxes, mesh refreshes,
// picture comparison and navigation outlines.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/GameTest.h"
#include "game/support/UtilsGeometry.h"

namespace game::test {
namespace {

using engine::Vec3;
using Edge = UtilsGeometry::Edge;

class UtilsGeometryTest : public GameTest {};

TEST_F(UtilsGeometryTest, FullPathJoinsAncestorNamesFromTheRoot) {
    engine::Scene& s = NewScene();
    engine::SceneObject* world = s.CreateObject("World");
    engine::SceneObject* cart = s.CreateObject("Cart", &world->GetTransform());
    engine::SceneObject* gem = s.CreateObject("Gem", &cart->GetTransform());
    EXPECT_EQ(UtilsGeometry::FullPath(gem->GetTransform()), "World/Cart/Gem");
    EXPECT_EQ(UtilsGeometry::FullPath(world->GetTransform()), "World");
}

TEST_F(UtilsGeometryTest, AreasOfTrianglesAndMeshes) {
    EXPECT_FLOAT_EQ(UtilsGeometry::CalculateTriangleArea({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0.5f);
    engine::Mesh quad;
    quad.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}};
    quad.triangles = {0, 1, 2, 0, 2, 3};
    EXPECT_FLOAT_EQ(UtilsGeometry::CalculateSurfaceArea(quad), 6.0f);
    quad.triangles.push_back(0);  // a partial triangle adds nothing
    EXPECT_FLOAT_EQ(UtilsGeometry::CalculateSurfaceArea(quad), 6.0f);
    quad.triangles = {0, 1, 9};  // an index past the vertices: skipped, not read
    EXPECT_FLOAT_EQ(UtilsGeometry::CalculateSurfaceArea(quad), 0.0f);
    EXPECT_FLOAT_EQ(UtilsGeometry::CalculateSurfaceArea(engine::Mesh{}), 0.0f);
    // The unit box's six faces.
    EXPECT_NEAR(UtilsGeometry::CalculateSurfaceArea(*engine::Model("Box").SharedMesh()), 6.0f,
                1e-5f);
}

TEST_F(UtilsGeometryTest, NormalizeRotBringsEachAngleIntoRange) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{540, -190, 180}, {180, 170, 180}},
        {{-180, 181, 0}, {-180, -179, 0}},
        {{900.5f, -900.5f, 359}, {180.5f - 360, -180.5f + 360, -1}},
        {{720, -720, 30}, {0, 0, 30}},
    };
    for (const Case& c : cases) {
        const Vec3 r = UtilsGeometry::NormalizeRot(c.in);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.out[i], 1e-3f) << "input " << c.in[i];
    }
    // Infinity has no angle in range; it comes back as it is instead of looping forever.
    EXPECT_TRUE(std::isinf(UtilsGeometry::NormalizeRot({INFINITY, 0, 0}).x));
}

TEST_F(UtilsGeometryTest, ChildrenBoundsCoverDescendantRenderersButNotTheParent) {
    engine::Scene& s = NewScene();
    engine::SceneObject* g = s.CreateObject("g");
    g->AddComponent<engine::MeshRenderer>();  // ignored: on g itself
    EXPECT_EQ(UtilsGeometry::GetChildrenBounds(*g), engine::Bounds());

    engine::SceneObject* marker = s.CreateObject("marker", &g->GetTransform());
    marker->GetTransform().SetPosition({5, 0, 0});
    // Only the renderer on g: the zero-size box at the first child's position.
    engine::Bounds b = UtilsGeometry::GetChildrenBounds(*g);
    EXPECT_EQ(b.center, Vec3(5, 0, 0));
    EXPECT_EQ(b.size, Vec3(0));

    engine::SceneObject* box = s.CreateObject("box", &marker->GetTransform());
    box->GetTransform().SetPosition({8, 1, 0});
    box->GetTransform().SetLocalScale({2, 2, 2});
    box->AddComponent<engine::MeshRenderer>();
    engine::SceneObject* hidden = s.CreateObject("hidden", &g->GetTransform());
    hidden->GetTransform().SetPosition({-50, 0, 0});
    hidden->AddComponent<engine::MeshRenderer>();
    hidden->SetActive(false);
    b = UtilsGeometry::GetChildrenBounds(*g);
    EXPECT_NEAR(b.Min().x, 5, 1e-5f);  // starts at the first child's point
    EXPECT_NEAR(b.Max().x, 9, 1e-5f);
    EXPECT_NEAR(b.Min().y, 0, 1e-5f);
    EXPECT_NEAR(b.Max().y, 2, 1e-5f);
}

TEST_F(UtilsGeometryTest, SelfBoundsAndScreenBox) {
    engine::Scene& s = NewScene();
    engine::SceneObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition({0, 0, -10});
    engine::SceneObject* g = s.CreateObject("g");
    EXPECT_EQ(UtilsGeometry::GetSelfBounds(*g).size,
              Vec3(0));  // no renderer: a point at its position
    g->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(UtilsGeometry::GetSelfBounds(*g).size, Vec3(1));
    const engine::Vec4 box = UtilsGeometry::GetScreenBox(*g);
    // A unit box straight ahead: centred on the screen, wider as its near face is closer.
    EXPECT_NEAR((box.x + box.z) * 0.5f, engine::Screen::Width() * 0.5f, 1e-2f);
    EXPECT_NEAR((box.y + box.w) * 0.5f, engine::Screen::Height() * 0.5f, 1e-2f);
    const engine::Camera& c = *cam->GetComponent<engine::Camera>();
    EXPECT_NEAR(box.z, c.WorldToScreenPoint({0.5f, 0.5f, -0.5f}).x, 1e-3f);
    EXPECT_NEAR(box.y, c.WorldToScreenPoint({-0.5f, -0.5f, -0.5f}).y, 1e-3f);
}

TEST_F(UtilsGeometryTest, UpdateMeshAssignsRecalculatedCopiesToShownRenderers) {
    engine::Scene& s = NewScene();
    engine::SceneObject* a = s.CreateObject("a");
    auto* top = a->AddComponent<engine::MeshRenderer>();
    engine::SceneObject* child = s.CreateObject("child", &a->GetTransform());
    auto* below = child->AddComponent<engine::MeshRenderer>();
    below->mesh = engine::Model("Cone");
    engine::SceneObject* off = s.CreateObject("off", &a->GetTransform());
    auto* hidden = off->AddComponent<engine::MeshRenderer>();
    off->SetActive(false);
    const auto primitive = engine::Model("Box").SharedMesh();

    UtilsGeometry::UpdateMesh(*a);
    for (engine::MeshRenderer* r : {top, below}) {
        const auto m = r->SharedMesh();
        EXPECT_NE(m, r->mesh.SharedMesh()) << "a copy, not the shared primitive";
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->tangents.size(), m->vertices.size());
        EXPECT_TRUE(m->IsValid());
    }
    EXPECT_EQ(hidden->SharedMesh(), primitive);
    EXPECT_TRUE(primitive->tangents.empty()) << "the built-in mesh stays untouched";
}

engine::Texture2D Filled(int w, int h, engine::Vec4 c) {
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, c);
    return t;
}

TEST_F(UtilsGeometryTest, CompareTexture2DCountsDifferingPixels) {
    const engine::Texture2D a = Filled(10, 10, {0.2f, 0.4f, 0.6f, 1});
    engine::Texture2D b = a;
    EXPECT_TRUE(UtilsGeometry::CompareTexture2D(a, b, 0));
    b.SetPixel(3, 3, {0.2f, 0.4f, 0.6f, 0.99f});  // alpha alone counts
    EXPECT_FALSE(UtilsGeometry::CompareTexture2D(a, b, 0));
    EXPECT_TRUE(UtilsGeometry::CompareTexture2D(a, b, 0.01f));  // 1 of 100 is within 1 %
    b.SetPixel(4, 4, {0, 0, 0, 1});
    EXPECT_FALSE(UtilsGeometry::CompareTexture2D(a, b, 0.01f));
    // Different pixel counts never compare equal, whatever the tolerance.
    EXPECT_FALSE(UtilsGeometry::CompareTexture2D(a, Filled(10, 11, {0.2f, 0.4f, 0.6f, 1}), 1.0f));
    EXPECT_TRUE(UtilsGeometry::CompareTexture2D(engine::Texture2D(), engine::Texture2D(), 0));
}

TEST_F(UtilsGeometryTest, ExtractEdgeFindsTheOutline) {
    // Two triangles sharing the edge 1-2 of a square.
    engine::NavMeshTriangulation square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    square.indices = {0, 1, 2, 2, 1, 3};
    const std::vector<Edge> want = {Edge(0, 1), Edge(0, 2), Edge(1, 3), Edge(2, 3)};
    EXPECT_EQ(UtilsGeometry::ExtractEdge(square), want);

    // The same square with the shared edge's vertices duplicated a little apart: still shared.
    engine::NavMeshTriangulation split = square;
    split.vertices.push_back({1.05f, 0, 0.02f});  // 4 ~ 1
    split.vertices.push_back({0.0f, 0.03f, 1});   // 5 ~ 2
    split.indices = {0, 1, 2, 5, 4, 3};
    EXPECT_EQ(UtilsGeometry::ExtractEdge(split), want);

    // A single triangle is all outline; a bad index drops its triangle, not the call.
    engine::NavMeshTriangulation one;
    one.vertices = {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}};
    one.indices = {0, 1, 2, 0, 1, 7, 1};
    EXPECT_EQ(UtilsGeometry::ExtractEdge(one),
              (std::vector<Edge>{Edge(0, 1), Edge(1, 2), Edge(0, 2)}));
    EXPECT_TRUE(UtilsGeometry::ExtractEdge(engine::NavMeshTriangulation{}).empty());
}

}  // namespace
}  // namespace game::test
