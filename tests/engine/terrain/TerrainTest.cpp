/*
 * Checks how Terrain turns a square grid of 0 to 1 samples into world heights, and how it reports
 * grids it cannot use.
 */
#include "../core/CoreTestScene.h"
#include "engine/core/SceneObject.h"
#include "engine/terrain/Terrain.h"

namespace engine::test {
namespace {

class TerrainTest : public CoreTest {};

TEST_F(TerrainTest, SamplesHeightsBilinearlyFromTheObjectOrigin) {
    Scene& s = NewScene();
    SceneObject* o = s.CreateObject("Ground");
    o->GetTransform().SetPosition({10, 1, 20});
    auto* t = o->AddComponent<Terrain>();
    t->size = {10, 4, 10};
    t->resolution = 2;
    t->heights = {0, 1, 0, 1};  // rises along +x
    EXPECT_EQ(t->DataError(), "");
    EXPECT_FLOAT_EQ(t->SampleHeight({10, 0, 20}), 1);
    // Halfway along x the samples 0 and 1 blend to 0.5, so the height is 1 + 0.5 x 4 = 3, the
    // object's own y included.
    EXPECT_FLOAT_EQ(t->SampleHeight({15, 0, 25}), 3);
    EXPECT_FLOAT_EQ(t->SampleHeight({20, 0, 30}), 5);
    EXPECT_FLOAT_EQ(t->SampleHeight({99, 0, 20}), 5);  // clamped at the edge
}

TEST_F(TerrainTest, ExplainsDataThatMakesNoHeightField) {
    Scene& s = NewScene();
    auto* t = s.CreateObject("Ground")->AddComponent<Terrain>();
    t->resolution = 3;
    t->heights = {0, 0, 0, 0};
    EXPECT_EQ(t->DataError(), "heights holds 4 samples, resolution 3 needs 9");
    t->resolution = 1;
    EXPECT_EQ(t->DataError(), "resolution must be at least 2, got 1");
    // Sampling unusable data gives a flat 0 instead of failing.
    EXPECT_FLOAT_EQ(t->SampleHeight({1, 0, 1}), 0);
}

}  // namespace
}  // namespace engine::test
