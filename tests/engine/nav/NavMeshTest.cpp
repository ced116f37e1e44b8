// The navigation mesh built from a scene's sources: what becomes walkable, nearest-point
// queries, paths and the triangulation.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NavTestScene.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/terrain/Terrain.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// Adds two ways of asking the mesh about a point: Sample gives the nearest place on it, Walkable
// tells whether the mesh lies at that very x and z.
class NavMeshTest : public NavTest {
  protected:
    /// Nearest mesh point within `range`, or a position of +inf when there is none.
    Vec3 Sample(Vec3 p, float range = 2) {
        NavMeshHit hit;
        // The result can be ignored because a miss leaves the position infinite; callers check
        // with std::isfinite.
        Mesh().SamplePosition(p, range, hit);
        return hit.position;
    }
    bool Walkable(Vec3 p) {
        NavMeshHit hit;
        // The 0.3 range is there for differences in height only. Near an edge the search may still
        // hit, but the point has moved sideways and is refused: x = -1.3 beside an edge at -1.5
        // snaps 0.2 away and counts as not walkable.
        return Mesh().SamplePosition(p, 0.3f, hit) && std::abs(hit.position.x - p.x) < 1e-3f &&
               std::abs(hit.position.z - p.z) < 1e-3f;
    }
};

TEST_F(NavMeshTest, FlatFloorIsWalkableInsideTheAgentRadius) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    ASSERT_TRUE(World().Build()) << ::testing::PrintToString(Log::Lines());
    NavMeshHit hit;
    // Straight down onto the floor, from above and from just below its top.
    for (Vec3 p : {Vec3(0, 1, 0), Vec3(2, 0.3f, -3), Vec3(1, -0.2f, 1)}) {
        SCOPED_TRACE(::testing::PrintToString(p.y));
        ASSERT_TRUE(Mesh().SamplePosition(p, 2, hit));
        EXPECT_TRUE(hit.hit);
        EXPECT_NEAR(hit.position.x, p.x, 1e-3f);
        EXPECT_NEAR(hit.position.z, p.z, 1e-3f);
        EXPECT_NEAR(hit.position.y, 0, 0.03f);
        // The point lies straight above or below the floor, so the distance is purely the
        // difference in height.
        EXPECT_NEAR(hit.distance, std::abs(p.y - hit.position.y), 1e-3f);
        EXPECT_EQ(hit.mask, 1) << "everything walkable is area 0";
    }
    // Every edge is eroded by the agent radius (0.5): the walkable square ends at 4.5.
    for (Vec3 off : {Vec3(6, 0, 1), Vec3(-6, 0, -1), Vec3(1, 0, 6), Vec3(-1, 0, -6)}) {
        SCOPED_TRACE(::testing::PrintToString(off.x) + "," + ::testing::PrintToString(off.z));
        const Vec3 p = Sample(off, 3);
        // The larger coordinate is the one pulled in to the edge and the smaller one must stay as
        // it was, so one pair of checks serves all four sides: (6, 0, 1) gives (4.5, 0, 1).
        EXPECT_NEAR(std::max(std::abs(p.x), std::abs(p.z)), 4.5f, 0.02f);
        EXPECT_NEAR(std::min(std::abs(p.x), std::abs(p.z)), 1, 1e-3f);
    }
}

TEST_F(NavMeshTest, SamplingFindsTheNearestPointOnlyWithinTheDistance) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    struct Case {
        Vec3 from;
        float range;
        bool found;
        Vec3 expect;
    };
    // The ranges come in pairs just above and just below the true distance. From x = 8.5 the
    // eroded edge at 4.5 is 4 away, so 4.1 finds it and 3.9 does not. The last rows are input that
    // can never hit: a zero or negative range and a position that is not a number.
    const Case cases[] = {
        {{0, 3, 0}, 3.1f, true, {0, 0, 0}},        // straight above, just within
        {{0, 3, 0}, 2.9f, false, {}},              // just beyond
        {{8.5f, 0, 0}, 4.1f, true, {4.5f, 0, 0}},  // beside the floor: its eroded edge
        {{8.5f, 0, 0}, 3.9f, false, {}},
        {{8.5f, 0, 8.5f}, 5.7f, true, {4.5f, 0, 4.5f}},  // corner: 4·√2 ≈ 5.66 away
        {{8.5f, 0, 8.5f}, 5.6f, false, {}},
        {{0, 40, 0}, 100, true, {0, 0, 0}},  // far, found by growing the search
        {{0, 0, 0}, 0, false, {}},           // no distance: nothing
        {{0, 0, 0}, -1, false, {}},
        {{NAN, 0, 0}, 10, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from.x) + "," + ::testing::PrintToString(c.from.y) +
                     " range " + ::testing::PrintToString(c.range));
        NavMeshHit hit;
        EXPECT_EQ(Mesh().SamplePosition(c.from, c.range, hit), c.found);
        // The return value and the flag in the hit must agree, since callers may read either.
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(glm::distance(hit.position, c.expect), 0, 0.05f);
            EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.from), 1e-3f);
            // However the search area grows, the result must respect the range that was asked for.
            EXPECT_LE(hit.distance, c.range);
        } else {
            EXPECT_TRUE(std::isinf(hit.position.x)) << "no hit leaves the position infinite";
        }
    }
}

TEST_F(NavMeshTest, ObstaclesAndGapsCutHolesOutOfTheFloor) {
    Begin();
    Floor("Left", -10, -1, -5, 5);
    Floor("Right", 1, 10, -5, 5);                                    // a 2-unit gap at x in (-1, 1)
    Box("Rock", Vec3(-5, 1, 0), Vec3(2, 2, 2), /*walkable=*/false);  // blocks only
    Box("Crate", Vec3(5, 1, 0), Vec3(3, 2, 3));  // too high to climb; its top is an island
    Box("Step", Vec3(5, 0.15f, -3.5f), Vec3(1.5f, 0.3f, 1.5f));  // low enough to walk onto
    ASSERT_TRUE(World().Build());

    EXPECT_TRUE(Walkable(Vec3(-5, 0, 3)));
    EXPECT_FALSE(Walkable(Vec3(-5, 0, 0))) << "under the rock";
    // The rock covers z from -1 to 1 and the agent radius of 0.5 widens that to 1.5, so 1.3 is
    // blocked and 1.75 just below is free.
    EXPECT_FALSE(Walkable(Vec3(-5, 0, 1.3f))) << "within the agent radius of the rock";
    EXPECT_TRUE(Walkable(Vec3(-5, 0, 1.75f)));
    EXPECT_FALSE(Walkable(Vec3(0, 0, 0))) << "in the gap";
    // The left floor ends at x = -1, and erosion moves its walkable edge back to -1.5.
    EXPECT_FALSE(Walkable(Vec3(-1.3f, 0, 0))) << "eroded edge of the gap";
    EXPECT_NEAR(Sample(Vec3(5, 1.9f, 0)).y, 2, 0.03f) << "the crate's top is walkable";
    // The step's top is at 0.15 + 0.15 = 0.3. The wider tolerance allows for the mesh being less
    // exact in height near a low ledge.
    EXPECT_NEAR(Sample(Vec3(5, 0.5f, -3.5f)).y, 0.3f, 0.1f) << "and so is the low step";

    NavMeshPath path;
    // Around the rock: the path bends past it and is longer than the straight line.
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(-8, 0, 0), Vec3(-2, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
    // Two ends and at least one bend; a path of two corners would run straight through the rock.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.front(), Vec3(-8, 0, 0)), 0, 0.05f);
    EXPECT_NEAR(glm::distance(path.corners.back(), Vec3(-2, 0, 0)), 0, 0.05f);
    // The straight line is 6 long. Passing the corners of the grown rock at (-6.5, 1.5) and (-3.5,
    // 1.5) takes about 2.12 + 3 + 2.12 = 7.24.
    EXPECT_GT(path.Length(), 6.5f);
    // The larger of the two offsets from the rock's centre is the distance in squares around it.
    // The grown rock reaches 1.5, so a corner below 1.45 would cut into it.
    for (const Vec3& c : path.corners) EXPECT_GE(std::max(std::abs(c.x + 5), std::abs(c.z)), 1.45f);
    // Over the gap: no way across; the partial path stops at the near edge.
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(-8, 0, 0), Vec3(8, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Partial);
    // The near edge is at -1.5 after erosion; the check leaves 0.1 for rounding.
    EXPECT_LT(path.corners.back().x, -1.4f);
    // Up onto the crate: unreachable too.
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(8, 0, 3), Vec3(5, 2, 0), path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Partial);
    // Off the mesh entirely: no path at all.
    EXPECT_FALSE(Mesh().CalculatePath(Vec3(-8, 0, 0), Vec3(0, 0, 30), path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Invalid);
    // `path` still held the partial result from the call before, so this also checks that a failed
    // call clears the old corners.
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, TerrainHeightFieldFollowsItsSlope) {
    Begin();
    SceneObject* ground = scene->CreateObject("Ground");
    ground->GetTransform().SetPosition(Vec3(-10, 1, -10));
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->size = Vec3(20, 4, 20);
    terrain->resolution = 5;
    terrain->heights.assign(25, 0);
    // Samples are stored row by row along x, with z choosing the row. Heights are fractions of
    // size.y, so 0.25 * 4 makes a rise of 1, and with the object at y = 1 the ground runs from 1
    // at x = -10 to 2 at x = 10.
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x)
            terrain->heights[static_cast<size_t>(z * 5 + x)] = 0.25f * x / 4;  // 1 up over 20
    ground->AddComponent<NavMeshSource>()->shape = NavMeshSource::Shape::Terrain;
    ASSERT_TRUE(World().Build()) << ::testing::PrintToString(Log::Lines());

    for (float x : {-7.0f, -2.0f, 0.0f, 3.0f, 8.0f}) {
        SCOPED_TRACE(x);
        // The range of 6 reaches the ground from y = 5, as the surface is nowhere below 1.
        const Vec3 p = Sample(Vec3(x, 5, 1), 6);
        ASSERT_TRUE(std::isfinite(p.x));
        EXPECT_NEAR(p.x, x, 1e-3f);
        // The mesh is compared with the terrain's own height at the same spot, in world space:
        // about 1.5 at x = 0.
        EXPECT_NEAR(p.y, terrain->SampleHeight(p), 0.04f);
    }
    // The terrain ends at x = 10, so 12 is at least 2 away from it and a range of 1 must miss.
    EXPECT_FALSE(std::isfinite(Sample(Vec3(12, 2, 0), 1.0f).x)) << "beyond the terrain's edge";
}

TEST_F(NavMeshTest, AnIslandsTerrainGivesItsLandAndNotTheSeaBedBelowTheCutOff) {
    Begin();
    // An island: flat land at height 0 from x -6 to 6, falling to a sea bed at -2 beyond.
    SceneObject* ground = scene->CreateObject("Island");
    // A terrain extends from its object's position towards +x and +z, so this centres it on the
    // origin. The y of -2 with a size.y of 2 puts fraction 0 at the sea bed and fraction 1 at
    // height 0.
    ground->GetTransform().SetPosition(Vec3(-15, -2, -5));
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->size = Vec3(30, 2, 10);
    terrain->resolution = 31;
    for (int z = 0; z < 31; ++z)
        for (int x = 0; x < 31; ++x) {
            // 31 samples over 30 units stand 1 unit apart, so the sample index gives the world x
            // directly.
            const float wx = -15.0f + float(x);
            // Between 6 and 8 the fraction falls from 1 to 0: at a distance of 7 it is 0.5, which
            // is a world height of -1.
            terrain->heights.push_back(std::abs(wx) <= 6   ? 1.0f
                                       : std::abs(wx) >= 8 ? 0.0f
                                                           : 1 - (std::abs(wx) - 6) / 2);
        }
    auto* source = ground->AddComponent<NavMeshSource>();
    source->shape = NavMeshSource::Shape::Terrain;
    // The cut-off is a world height: the land at 0 lies above it and the bed at -2 below. Measured
    // from the object, the bed would be at 0 and would wrongly pass.
    source->walkableAbove = -0.3f;
    ASSERT_TRUE(World().Build()) << ::testing::PrintToString(Log::Lines());
    EXPECT_TRUE(Walkable(Vec3(0, 0, 0)));
    EXPECT_TRUE(Walkable(Vec3(-5, 0, 0)));
    EXPECT_FALSE(Walkable(Vec3(11, -2, 0))) << "the sea bed is left out";
    EXPECT_FALSE(Walkable(Vec3(-11, -2, 0)));
    NavMeshHit hit;
    // The land's flat part ends at x = 6, well beyond the range of 2, so a hit here could only
    // come from sea bed left in the mesh.
    EXPECT_FALSE(Mesh().SamplePosition(Vec3(12, -2, 0), 2.0f, hit))
        << "nothing to snap to out at sea";
}

TEST_F(NavMeshTest, HeightFieldAndTriangleSourcesGiveTheirSurfaces) {
    Begin();
    // A height field of 3 x 3 samples over 10 x 10 around (-15, 0, 0), rising 2 along +z.
    SceneObject* hf = scene->CreateObject("Field");
    hf->GetTransform().SetPosition(Vec3(-15, 0, 0));
    auto* field = hf->AddComponent<NavMeshSource>();
    field->shape = NavMeshSource::Shape::HeightField;
    // A height field is centred on its object, unlike a Terrain, which starts at the object's
    // position. This one covers x from -20 to -10 and z from -5 to 5.
    field->size = Vec3(10, 2, 10);
    field->columns = 3;
    // With 3 columns the nine values make three rows along z, as fractions of size.y: heights 0, 1
    // and 2 at z = -5, 0 and 5. At z = -3 that gives 0.4.
    field->heights = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    // A quad of two triangles at height 1, wound one each way, moved by its object.
    SceneObject* quad = scene->CreateObject("Quad");
    quad->GetTransform().SetPosition(Vec3(15, 1, 0));
    auto* tris = quad->AddComponent<NavMeshSource>();
    tris->shape = NavMeshSource::Shape::Triangles;
    tris->vertices = {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)};
    // The three points probed on this quad lie on the diagonal both triangles share. If one were
    // dropped for its winding, the mesh would be eroded back from that diagonal, and the x and z
    // checks would fail.
    tris->indices = {0, 1, 2, 0, 3, 2};
    ASSERT_TRUE(World().Build()) << ::testing::PrintToString(Log::Lines());

    struct Case {
        Vec3 at;
        float height;
    };
    const Case cases[] = {
        {{-15, 3, -3}, 0.4f}, {{-15, 3, 0}, 1.0f}, {{-13, 3, 3}, 1.6f},  // 0.2 up per unit of z
        {{15, 3, 0}, 1.0f},   {{12, 3, -3}, 1.0f}, {{18, 3, 3}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.at.x) + "," + ::testing::PrintToString(c.at.z));
        const Vec3 p = Sample(c.at, 4);
        // Stop here on a miss: the comparisons after it would only report infinities.
        ASSERT_TRUE(std::isfinite(p.x));
        EXPECT_NEAR(p.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.z, c.at.z, 1e-3f);
        EXPECT_NEAR(p.y, c.height, 0.05f);
    }
}

TEST_F(NavMeshTest, SteepSlopesAreNotWalkable) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    Box("Ramp", Vec3(0, 0, 0), Vec3(6, 0.2f, 6), true, Vec3(0, 0, 60));  // 60° > 45° limit
    // Kept 20 units away from the floor, so a hit near it can only be the ramp itself.
    Box("Gentle", Vec3(0, 1, -20), Vec3(6, 0.2f, 6), true, Vec3(0, 0, 20));
    ASSERT_TRUE(World().Build());
    NavMeshHit hit;
    EXPECT_TRUE(Mesh().SamplePosition(Vec3(0, 1, -20), 0.3f, hit)) << "20° is walkable";
    // The point follows the ramp's 60° line: tan 60° is 1.73, so at x = 1 it is that high. The
    // ramp's surface is within 0.3 there while the floor is 1.73 below, so a hit would mean the
    // steep side was taken as walkable.
    EXPECT_FALSE(Mesh().SamplePosition(Vec3(1, 1.73f, 0), 0.3f, hit)) << "60° is not";
}

TEST_F(NavMeshTest, TriangulationCoversTheFloorWithValidIndices) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    Box("Rock", Vec3(0, 1, 0), Vec3(2, 2, 2), false);
    ASSERT_TRUE(World().Build());
    const NavMeshTriangulation tri = Mesh().CalculateTriangulation();
    ASSERT_FALSE(tri.vertices.empty());
    ASSERT_EQ(tri.indices.size() % 3, 0u);
    // Three indices make a triangle, and each triangle has one area entry.
    ASSERT_EQ(tri.areas.size(), tri.indices.size() / 3);
    for (int i : tri.indices)
        ASSERT_TRUE(i >= 0 && static_cast<size_t>(i) < tri.vertices.size()) << i;
    for (const Vec3& v : tri.vertices) {
        EXPECT_NEAR(v.y, 0, 0.03f) << "every vertex lies on the floor";
        // The larger coordinate measures square rings around the origin: the outer edge is 5 - 0.5
        // = 4.5, and the rock's half width of 1 grows to 1.5.
        EXPECT_LE(std::max(std::abs(v.x), std::abs(v.z)), 4.5f + 1e-3f);
        EXPECT_GE(std::max(std::abs(v.x), std::abs(v.z)), 1.5f - 1e-3f)
            << "none inside the rock's ring";
    }
    // The triangles' area is the walkable ring: 9 x 9 minus the rock grown by the radius (3 x 3).
    float area = 0;
    for (size_t t = 0; t < tri.indices.size(); t += 3) {
        const Vec3 a = tri.vertices[static_cast<size_t>(tri.indices[t])];
        const Vec3 b = tri.vertices[static_cast<size_t>(tri.indices[t + 1])];
        const Vec3 c = tri.vertices[static_cast<size_t>(tri.indices[t + 2])];
        // Half the length of the cross product is a triangle's area whichever way it is wound, so
        // the sum cannot cancel out. Overlapping or missing triangles would show in the total.
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    EXPECT_NEAR(area, 81 - 9, 1.5f);
    // Welded: shared corners appear once.
    std::vector<Vec3> sorted = tri.vertices;
    // Sorting by x, then y, then z puts equal vertices next to each other, which adjacent_find
    // needs in order to see duplicates.
    std::sort(sorted.begin(), sorted.end(), [](const Vec3& a, const Vec3& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(NavMeshTest, NothingWalkableGivesAnEmptyMeshAndOneErrorLine) {
    Begin();
    // An obstacle gives no surface of its own, not even its flat top, so the scene has a source
    // but nothing to walk on.
    Box("Rock", Vec3(0, 1, 0), Vec3(2, 2, 2), false);
    EXPECT_FALSE(World().Build());
    EXPECT_TRUE(Mesh().IsEmpty());
    NavMeshHit hit;
    EXPECT_FALSE(Mesh().SamplePosition(Vec3(0, 2, 0), 10, hit));
    EXPECT_TRUE(Mesh().CalculateTriangulation().indices.empty());
    // One failed build gives one line; the queries on the empty mesh above must add none.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr("Navigation mesh of scene \"Nav\""));
}

TEST_F(NavMeshTest, BadSourcesAreReportedByObjectAndSkipped) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    // Each source from here on has one fault. This box has no height.
    Box("Flat", Vec3(20, 0, 0), Vec3(2, 0, 2));
    auto* field = scene->CreateObject("Field")->AddComponent<NavMeshSource>();
    field->shape = NavMeshSource::Shape::HeightField;
    field->columns = 3;
    // Four values do not fill whole rows of three columns.
    field->heights = {0, 0, 0, 0};
    scene->CreateObject("Bare")->AddComponent<NavMeshSource>()->shape =
        NavMeshSource::Shape::Terrain;
    auto* tris = scene->CreateObject("Tris")->AddComponent<NavMeshSource>();
    tris->shape = NavMeshSource::Shape::Triangles;
    tris->vertices = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    tris->indices = {0, 1, 3};
    EXPECT_TRUE(World().Build()) << "the good floor still builds";
    EXPECT_FALSE(Mesh().IsEmpty());
    const auto& lines = Log::Lines();
    // One line for each bad source, in the order they were created, and none for the good floor.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], HasSubstr("\"Flat\": a box needs a positive size"));
    EXPECT_THAT(lines[1], HasSubstr("\"Field\": a height field needs at least 2 x 2 samples"));
    EXPECT_THAT(lines[2], HasSubstr("\"Bare\": shape Terrain needs a Terrain component"));
    EXPECT_THAT(lines[3], HasSubstr("\"Tris\": triangle index 3 is out of range"));
}

TEST_F(NavMeshTest, SceneSettingsCarveTheMeshForTheirAgent) {
    struct Case {
        float radius;
        float climb;
        float edge;       // where the walkable floor ends
        bool stepWalked;  // a 0.5 high step is climbed
        bool error;
    };
    // The floor reaches 5, so the edge is 5 minus the radius: 4 for 1.0 and 4.75 for 0.25. The
    // refused radius of -1 falls back to the default 0.5, which gives 4.5. The step is 0.5 high,
    // so a climb of 0.6 takes it and 0.4 does not.
    const Case cases[] = {
        {1.0f, 0.6f, 4.0f, true, false},
        {0.25f, 0.4f, 4.75f, false, false},
        {-1.0f, 0.4f, 4.5f, false, true},  // refused: the defaults stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // All cases share one log, so it is emptied before the line count of the next one.
        Log::Clear();
        Begin();
        SceneObject* o = nullptr;
        {  // filled before it wakes, as scene data is
            Scene::BuildScope scope(*scene);
            o = scene->CreateObject("Navigation");
            auto* s = o->AddComponent<NavMeshSettings>();
            s->agentRadius = c.radius;
            s->maxClimb = c.climb;
        }
        // Waking comes after the scope has closed and the fields are set, so the settings are
        // checked with the case's values and not with their defaults.
        scene->WakeTree(*o);
        Floor("Floor", -5, 5, -5, 5);
        // Centred at 0.25 with a height of 0.5, so its top is at 0.5, where the path below ends.
        Box("Step", Vec3(-2, 0.25f, -2), Vec3(2.5f, 0.5f, 2.5f));
        Frames(1);
        EXPECT_NEAR(Sample(Vec3(8, 0, 1), 5).x, c.edge, 0.02f);
        NavMeshPath path;
        // The path is found either way; only its status tells whether the agent can get up the
        // step or stops beside it.
        ASSERT_TRUE(Mesh().CalculatePath(Vec3(3, 0, 3), Vec3(-2, 0.5f, -2), path));
        EXPECT_EQ(path.status == NavMeshPath::Status::Complete, c.stepWalked) << "up onto the step";
        EXPECT_EQ(Log::Lines().size(), c.error ? 1u : 0u) << ::testing::PrintToString(Log::Lines());
        if (c.error) {
            EXPECT_THAT(
                Log::Lines()[0],
                HasSubstr("NavMeshSettings on \"Navigation\": navigation setting agentRadius"));
        }
    }
}

TEST_F(NavMeshTest, SourcesShownOrHiddenLaterRebuildAtTheNextStep) {
    Begin();
    Floor("West", -10, -1, -3, 3);
    Floor("East", 1, 10, -3, 3);
    // The bridge overlaps both floors by 0.5, so together they form one surface with no eroded
    // edges between them.
    SceneObject* bridge = Floor("Bridge", -1.5f, 1.5f, -1, 1);
    // Hidden before the first frame, so the first build does not contain it.
    bridge->SetActive(false);
    Frames(1);
    EXPECT_EQ(World().BuildCount(), 1) << "built by the scene's first frame";
    NavMeshPath path;
    // The result is not checked here because a partial path counts as found; the status below is
    // what matters.
    Mesh().CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path);
    EXPECT_EQ(path.status, NavMeshPath::Status::Partial);
    Frames(3);
    EXPECT_EQ(World().BuildCount(), 1) << "nothing changed, nothing rebuilt";

    NavMeshAgent* agent = Agent("Walker", Vec3(-5, 0, 0));
    agent->SetDestination(Vec3(5, 0, 0));
    Frames(60);
    // With no way across, the agent goes as far as its partial path leads and must not step into
    // the gap.
    EXPECT_LT(agent->GetTransform().Position().x, -1) << "waits at the gap";
    bridge->SetActive(true);
    // Showing the bridge only marks the mesh as out of date; the rebuild comes with this step, and
    // just once.
    Frames(1);
    EXPECT_EQ(World().BuildCount(), 2);
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
    // SetDestination is not called again: the agent has to find its new path from the destination
    // it already had.
    EXPECT_GT(RunUntil([&] { return agent->GetTransform().Position().x > 4.9f; }, 30 * 10), 0)
        << "the agent keeps its destination over the rebuild and crosses";
}

// A level's mesh is built once per process: the same sources again (the level started anew, a
// bridge shown again) take the kept tile, which answers exactly as a fresh build; sources
// that differ are built.
TEST_F(NavMeshTest, TheSameSourcesTakeTheKeptTile) {
    // Starts from an empty cache with its counters at zero, since it is shared by the whole
    // process and earlier tests may have filled it.
    NavMeshCache::Clear();
    Begin();
    Floor("West", -10, -1, -3, 3);
    // Created between the two floors on purpose or not, its place matters: the hit below also
    // requires that hiding and showing it leaves the sources equal to the first set.
    SceneObject* bridge = Floor("Bridge", -1.5f, 1.5f, -1, 1);
    Floor("East", 1, 10, -3, 3);
    Frames(1);
    EXPECT_EQ(NavMeshCache::Builds(), 1u);
    NavMeshPath fresh;
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), fresh));
    bridge->SetActive(false);
    Frames(1);
    EXPECT_EQ(NavMeshCache::Builds(), 2u) << "other sources: a build of their own";
    bridge->SetActive(true);
    Frames(1);
    EXPECT_EQ(NavMeshCache::Builds(), 2u) << "the first sources again: the kept tile";
    EXPECT_EQ(NavMeshCache::Hits(), 1u);
    // Two counters for two things: the world counts each time its mesh is replaced, the cache only
    // real builds. Three replacements here are two builds and one hit.
    EXPECT_EQ(World().BuildCount(), 3) << "the scene still rebuilt its mesh each time";
    NavMeshPath kept;
    ASSERT_TRUE(Mesh().CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), kept));
    // Compared without tolerance, as the kept tile holds the same data as the fresh build.
    EXPECT_EQ(kept.corners, fresh.corners);
    EXPECT_EQ(kept.status, fresh.status);
}

TEST(NavMeshCacheTest, PastItsBoundTheTileUnusedLongestGoesFirst) {
    // Floors of different sizes: one tile each.
    auto floor = [](int i) {
        NavMeshBuilder::Geometry g;
        // The half width grows by 0.25 with i, so each number gives different geometry and
        // therefore a tile of its own.
        const float e = 4.0f + 0.25f * static_cast<float>(i);
        g.AddTriangle({-e, 0, -e}, {e, 0, -e}, {e, 0, e}, true);
        g.AddTriangle({-e, 0, -e}, {e, 0, e}, {-e, 0, e}, true);
        return g;
    };
    // Asks the cache for floor i and returns the size of its tile in bytes, or 0 when the build
    // failed. The sizes are measured, so the bounds below do not depend on the tile format.
    auto ask = [&](int i) {
        std::shared_ptr<const std::vector<uint8_t>> tile;
        std::string error;
        EXPECT_TRUE(NavMeshCache::Build(floor(i), NavMeshBuilder::Settings{}, tile, error))
            << error;
        return tile ? tile->size() : size_t{0};
    };
    // A destructor restores the default bound however the test ends; a tiny bound left behind
    // would make later tests miss.
    struct Unbound {  // the next test finds the cache as the game has it
        ~Unbound() { NavMeshCache::Clear(); }
    } unbound;
    NavMeshCache::Clear();
    size_t three = 0;
    for (int i = 0; i < 3; ++i) three += ask(i);
    EXPECT_EQ(NavMeshCache::Bytes(), three);

    // Room for those three.
    NavMeshCache::Clear(three);
    for (int i = 0; i < 3; ++i) ask(i);
    // A hit counts as use. The order from longest unused is now 1, 2, 0; without this call 0 would
    // be the first to go.
    ask(0);
    EXPECT_EQ(NavMeshCache::Hits(), 1u);
    EXPECT_EQ(NavMeshCache::Evictions(), 0u);
    ask(3);  // one over: the tile unused longest (1) goes, not 0 which was just used
    // At least one, not exactly one: floor 3 is larger than floor 1, so its tile may need the room
    // of a second. That would be 2, still before 0.
    EXPECT_GE(NavMeshCache::Evictions(), 1u);
    EXPECT_LE(NavMeshCache::Bytes(), three);
    // The hit proves that 0 survived, which a cache dropping the oldest built tile first would not
    // give.
    ask(0);
    EXPECT_EQ(NavMeshCache::Hits(), 2u);
    // Taken just before the call, so the difference shows that asking for 1 caused a build of its
    // own.
    const uint64_t builds = NavMeshCache::Builds();
    ask(1);
    EXPECT_EQ(NavMeshCache::Builds(), builds + 1) << "1 was dropped";
    EXPECT_LE(NavMeshCache::Bytes(), three);

    // A tile bigger than the whole bound is handed out and not kept.
    NavMeshCache::Clear(three / 4);
    EXPECT_GT(ask(5), three / 4);
    EXPECT_EQ(NavMeshCache::Size(), 0u);
    EXPECT_EQ(NavMeshCache::Bytes(), 0u);
}

TEST_F(NavMeshTest, BadNavigationDataIsRefusedAtLoadNamingTheObject) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fm_navbad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* component;
        const char* says;
    };
    // Each component has one bad value, and the object's name is the same throughout, so the error
    // can be checked for the file, the object and the reason.
    const Case cases[] = {
        {R"({"type": "NavMeshAgent", "speed": -1})", "speed must be 0 or more, got -1"},
        {R"({"type": "NavMeshAgent", "height": 0})", "height must be above 0"},
        {R"({"type": "NavMeshAgent", "stoppingDistance": -0.5})",
         "stoppingDistance must be 0 or more"},
        {R"({"type": "NavMeshSource", "size": [2, 0, 2]})", "a box needs a positive size"},
        {R"({"type": "NavMeshSource", "shape": "Terrain"})", "needs a Terrain component"},
        {R"({"type": "NavMeshSource", "shape": "HeightField", "columns": 2, "heights": [0, 0, 0]})",
         "a height field needs at least 2 x 2 samples"},
        {R"({"type": "NavMeshSettings", "maxSlope": 95})", "maxSlope must be in [0, 90)"},
        {R"({"type": "FloatingJoystick", "radius": 0})", "radius must be above 0"},
        {R"({"type": "FloatingJoystick", "deadZone": 1})", "deadZone must be in [0, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const auto file = dir / "Bad.json";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is loaded. Opening it again for the next case replaces the old
        // contents.
        std::ofstream(file) << R"({"scene": "Bad", "objects": [{"name": "Thing", "components": [)"
                            << c.component << "]}]}";
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneLoader::LoadFile(file, errors));
        // Exactly one error: the fault must not be reported a second time when the load is given
        // up.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr("Bad.json"));
        EXPECT_THAT(errors[0], HasSubstr("\"Thing\""));
        EXPECT_THAT(errors[0], HasSubstr(c.says));
    }
    std::filesystem::remove_all(dir);
}

TEST_F(NavMeshTest, BakedMeshLoadsBackAndDamagedFilesAreRefused) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fm_navbake_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Level.navmesh";
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    Box("Rock", Vec3(0, 1, 0), Vec3(2, 2, 2), false);
    // Bake is called without a Build before it, and leaves the scene's mesh in place for the
    // triangulation that follows.
    ASSERT_TRUE(World().Bake(file).ok);
    const auto original = Mesh().CalculateTriangulation();

    // Another scene without sources uses the baked file: the same mesh, no rebuild.
    Begin();
    std::string error;
    ASSERT_TRUE(World().LoadBaked(file, error)) << error;
    // Frames are run to give a rebuild its chance. With no sources in this scene, a rebuild would
    // replace the loaded mesh with an empty one.
    Frames(2);
    EXPECT_EQ(World().BuildCount(), 0);
    const auto loaded = Mesh().CalculateTriangulation();
    EXPECT_EQ(loaded.vertices, original.vertices);
    EXPECT_EQ(loaded.indices, original.indices);
    NavMeshAgent* agent = Agent("Walker", Vec3(-3, 0, 0));
    agent->SetDestination(Vec3(3, 0, 0));
    // The rock lies on the straight line from -3 to 3, so arriving shows that path finding works
    // on the loaded data, not just the triangulation.
    EXPECT_GT(RunUntil([&] { return agent->GetTransform().Position().x > 2.9f; }, 30 * 5), 0);

    // Damaged, cut short, foreign or missing: refused with the file named; the mesh stays.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // Closed before the cases below write to the same file.
    in.close();
    auto write = [&](const std::vector<char>& b) {
        // Truncation matters for the shortened data: without it the old end of the file would
        // remain behind the new bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
    };
    struct Case {
        const char* what;
        std::vector<char> data;
        const char* says;
    };
    std::vector<char> flipped = bytes;
    // XOR with a value other than 0 changes the byte whatever it was, so the checksum cannot still
    // match.
    flipped[flipped.size() / 2] ^= 0x5a;
    std::vector<char> version = bytes;
    // Byte 8 is the low byte of the format version. The error must name the version and not a
    // checksum, so that check has to come first or stand on its own.
    version[8] = 9;
    const Case cases[] = {
        {"flipped byte", flipped, "checksum mismatch"},
        {"cut short", std::vector<char>(bytes.begin(), bytes.end() - 10), "truncated"},
        {"other format", std::vector<char>(40, 'x'), "not a baked navigation mesh"},
        {"newer version", version, "format version 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.data);
        EXPECT_FALSE(World().LoadBaked(file, error));
        // `error` is reused from case to case, so checking for both the path and the reason also
        // shows that it was written anew.
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_THAT(error, HasSubstr(c.says));
        EXPECT_EQ(Mesh().CalculateTriangulation().indices, original.indices)
            << "the loaded mesh is kept";
    }
    std::filesystem::remove_all(dir);
    // The folder is gone by now, which makes this the case of a missing file.
    EXPECT_FALSE(World().LoadBaked(file, error));
    EXPECT_THAT(error, HasSubstr("missing"));
}

TEST_F(NavMeshTest, SceneDataDeclaresSourcesAndAgents) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fm_nav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "NavScene.json";
    // The floor is 1 high and centred at -0.5, so its top is at 0. The rock names no shape and
    // relies on Box being the default. It stands on the walker's straight way, so the walker has
    // to go around it.
    std::ofstream(file) << R"({"scene": "NavScene", "objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "NavMeshSource", "shape": "Box", "size": [20, 1, 20]}]},
      {"name": "Rock", "position": [0, 1, 0],
       "components": [{"type": "NavMeshSource", "size": [2, 2, 2], "walkable": false}]},
      {"name": "Walker", "position": [-5, 0, 0],
       "components": [{"type": "NavMeshAgent", "speed": 5, "angularSpeed": 360, "acceleration": 20,
                       "stoppingDistance": 0.5, "radius": 0.4, "height": 1.8,
                       "updatePosition": true, "updateRotation": false}]}]})";
    std::vector<std::string> errors;
    std::unique_ptr<Scene> loaded = SceneLoader::LoadFile(file, errors);
    // Removed before the assertion, so the folder is cleaned up even when loading failed.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(loaded) << ::testing::PrintToString(errors);
    engine.SetScene(std::move(loaded));
    // The engine now owns the loaded scene, and the fixture's pointer must follow it; the old one
    // referred to the scene just replaced.
    scene = engine.ActiveScene();
    auto* agent = scene->Find("Walker")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->speed, 5);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_FALSE(scene->Find("Rock")->GetComponent<NavMeshSource>()->walkable);
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
    // With a stopping distance of 0.5 the walker comes to rest around x = 4.5, so the test waits
    // for 4.3 and not for the destination at 5.
    ASSERT_GT(RunUntil([&] { return agent->GetTransform().Position().x > 4.3f; }, 30 * 5), 0);
    EXPECT_TRUE(Log::Lines().empty()) << ::testing::PrintToString(Log::Lines());
}

}  // namespace
}  // namespace engine::test
