// NavMeshBuilder on its own: what it refuses, with the reason it gives.
#include "engine/nav/NavMeshBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::HasSubstr;

// A flat square at height 0 with sides of 2 * half, made of two walkable triangles that share a
// diagonal. Quad(5) is 10 x 10.
NavMeshBuilder::Geometry Quad(float half) {
    NavMeshBuilder::Geometry g;
    g.AddTriangle(Vec3(-half, 0, -half), Vec3(half, 0, -half), Vec3(half, 0, half), true);
    g.AddTriangle(Vec3(-half, 0, -half), Vec3(half, 0, half), Vec3(-half, 0, half), true);
    return g;
}

TEST(NavMeshBuilderTest, RefusesWhatCannotMakeAMesh) {
    struct Case {
        const char* what;
        NavMeshBuilder::Geometry geometry;
        NavMeshBuilder::Settings settings;
        const char* says;
    };
    // Each settings object breaks one field and leaves the others at their defaults, so the
    // message can only come from that field.
    NavMeshBuilder::Settings negativeRadius;
    negativeRadius.agentRadius = -0.1f;
    NavMeshBuilder::Settings flatSlope;
    flatSlope.maxSlope = 90;
    NavMeshBuilder::Settings nanCell;
    // NaN makes every ordered comparison false, so a check written as cellSize <= 0 would let it
    // through.
    nanCell.cellSize = NAN;
    NavMeshBuilder::Geometry obstacleOnly;
    // The false marks the triangle as an obstacle. The geometry is then not empty, and the refusal
    // has to come from the later stage that finds no walkable surface.
    obstacleOnly.AddTriangle(Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1), false);
    NavMeshBuilder::Geometry badIndex = Quad(5);
    badIndex.indices[2] = 99;
    NavMeshBuilder::Geometry notFinite = Quad(5);
    notFinite.vertices[0].x = INFINITY;
    // The size cases rest on the default cell of 1/6 unit: a width of 1e30 spans 6e30 cells, and
    // the 1600 units of Quad(800) span 9600, above the 8192 allowed. Quad(0.4f) is only 0.8 wide,
    // so taking the agent's radius off both sides leaves nothing.
    const Case cases[] = {
        {"no triangles", {}, {}, "no walkable static geometry"},
        {"negative radius", Quad(5), negativeRadius, "agentRadius must be >= 0"},
        {"slope of 90", Quad(5), flatSlope, "maxSlope must be in [0, 90)"},
        {"cell not a number", Quad(5), nanCell, "cellSize must be > 0"},
        {"obstacles only", obstacleOnly, {}, "no walkable surface left"},
        {"index out of range", badIndex, {}, "index 99 is out of range"},
        {"infinite vertex", notFinite, {}, "not a finite number"},
        {"too large for one tile", Quad(800), {}, "at most 8192 per side"},
        // The span said as it is (a cast to an integer gave -9223372036854775808 cells).
        {"far too large", Quad(5e29f), {}, "spans 6e+30 x 6e+30 cells"},
        {"smaller than the agent", Quad(0.4f), {}, "no walkable surface left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so the emptiness check proves that a refused build clears the output
        // instead of leaving old data in it.
        std::vector<uint8_t> data{1, 2, 3};
        std::string error;
        EXPECT_FALSE(NavMeshBuilder::Build(c.geometry, c.settings, data, error));
        EXPECT_THAT(error, HasSubstr(c.says));
        EXPECT_TRUE(data.empty());
    }
    std::vector<uint8_t> data;
    std::string error;
    // The counterpart to the refusals: the same quad with default settings builds, so the cases
    // above fail because of what they changed.
    EXPECT_TRUE(NavMeshBuilder::Build(Quad(5), {}, data, error)) << error;
    EXPECT_GT(data.size(), 100u);
}

}  // namespace
}  // namespace engine
