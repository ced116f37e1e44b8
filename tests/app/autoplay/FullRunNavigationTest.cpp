// A whole game keeps every navigation mesh it builds: the bot plays every shipped level and
// comes round to Level1 again in this process, and the navigation cache (engine::NavMeshCache)
// never drops a tile to stay within its bound, so however long a game cycles through its levels
// no state of a level (each bridge open or shut) is built twice. A level list, or a level with
// more states, that would not fit fails here.
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/data/AssetDatabase.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/platform/TempFolder.h"
#include "tests/game/levels/ShippedLevels.h"

namespace app::test {
namespace {

constexpr int kLongestLevel = 900;  // simulated seconds

TEST(FullRunNavigationTest, EveryLevelStateBuiltInAWholeGameStaysInTheCache) {
    const int count = static_cast<int>(game::test::ShippedLevels().size());
    ASSERT_GE(count, 1);
    engine::AssetDatabase::ResetForTests();
    engine::NavMeshCache::Clear();
    engine::test::TempFolder data;
    const std::string dir = data.path.string();
    const std::string seconds = std::to_string((count + 1) * kLongestLevel);
    const char* argv[] = {"frostmine",  "--headless", "--autoplay",  "--seconds", seconds.c_str(),
                          "--data-dir", dir.c_str(),  "--log-level", "error"};
    std::ostringstream out, err;
    ASSERT_EQ(App::Run(static_cast<int>(std::size(argv)), argv, out, err), 0) << err.str();
    const std::string lastLevel = "autoplay: level " + std::to_string(count) + ", scene " +
                                  game::test::LevelName(count) + ", ";
    ASSERT_NE(out.str().find(lastLevel), std::string::npos)
        << "the bot did not finish every level:\n"
        << out.str();

    RecordProperty("navigationTiles", static_cast<int>(engine::NavMeshCache::Size()));
    RecordProperty("navigationBytes", static_cast<int>(engine::NavMeshCache::Bytes()));
    EXPECT_EQ(engine::NavMeshCache::Evictions(), 0u)
        << engine::NavMeshCache::Size() << " tiles of " << engine::NavMeshCache::Bytes()
        << " bytes kept, at most " << engine::NavMeshCache::kMaxBytes;
    EXPECT_GT(engine::NavMeshCache::Hits(), 0u) << "the levels started again took their kept tiles";
    EXPECT_LE(engine::NavMeshCache::Bytes(), engine::NavMeshCache::kMaxBytes);
}

}  // namespace
}  // namespace app::test
