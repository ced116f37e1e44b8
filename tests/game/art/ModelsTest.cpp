// The game's models, as the renderer and the level data reach them: by name, through the
// engine's model library.
#include <gtest/gtest.h>

#include "engine/render/Model.h"

namespace game {
namespace {

using engine::Model;

TEST(GameModelsTest, EachIsAValidSharedLowPolyMeshStandingWhereALevelSetsIt) {
    // Composed models stand on their origin (so a level can set them on the ground); the wheel
    // and the gull are centred instead (a wheel turns about its axle).
    const char* const standing[] = {"Crystal",    "Cart",  "Tent",    "Igloo",    "Tree",
                                    "Shard",      "Floe",  "Iceberg", "Serac",    "Crevasse",
                                    "Snowman",    "Cabin", "IceHut",  "LogPile",  "Reeds",
                                    "Lantern",    "Ring",  "IconGem", "IconCoin", "PortalRing",
                                    "IglooBuild", "Ship"};
    const char* const centred[] = {"Wheel", "Bird"};
    const char* const other[] = {"Gem", "Pickaxe", "Rock"};  // held, or set into the ground
    std::vector<const char*> all(std::begin(standing), std::end(standing));
    all.insert(all.end(), std::begin(centred), std::end(centred));
    all.insert(all.end(), std::begin(other), std::end(other));
    EXPECT_EQ(all.size(), 27u);
    for (const char* name : all) {
        SCOPED_TRACE(name);
        const Model model(name);
        ASSERT_TRUE(model.Known()) << "the game registers it";
        const auto mesh = model.SharedMesh();
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GT(mesh->triangles.size(), 0u);
        EXPECT_LT(mesh->triangles.size() / 3, 3000u) << "low-poly: a phone draws hundreds of these";
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
        EXPECT_EQ(Model(name).SharedMesh(), mesh) << "built once and shared";
    }
    for (const char* name : standing)
        EXPECT_NEAR(Model(name).SharedMesh()->GetBounds().Min().y, 0, 0.05f) << name;
    for (const char* name : centred)
        EXPECT_NEAR(Model(name).SharedMesh()->GetBounds().center.y, 0, 0.05f) << name;
    EXPECT_NEAR(Model("Wheel").SharedMesh()->GetBounds().size.y, 1, 1e-4f);
}

}  // namespace
}  // namespace game
