// A save's entries under ids an earlier build gave a level's objects are moved onto the ids
// those objects have today; today's ids and ids of nothing stay as they are.
#include "game/persistence/SavedIds.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// A level whose brick bridge is 252 now and was 216 and 244 in earlier builds, beside a board
// bridge that was never anything else.
std::unique_ptr<engine::Scene> Level() {
    auto scene = std::make_unique<engine::Scene>("Level1");
    scene->ReserveInstanceIds({252, 216, 244, 298});
    scene->CreateObject("BrickBridge", nullptr, 252);
    scene->AddFormerInstanceId(216, 252);
    scene->AddFormerInstanceId(244, 252);
    scene->CreateObject("BoardBridge", nullptr, 298);
    return scene;
}

TEST(SavedIdsTest, EntriesUnderFormerIdsMoveOntoTodaysIds) {
    const auto scene = Level();
    const struct {
        const char* name;
        OrderedMap<int, int> saved, restored;
        std::vector<std::string> lines;
    } cases[] = {
        {"a save of today's build", {{252, 7}, {298, 3}}, {{252, 7}, {298, 3}}, {}},
        {"an earlier build's save",
         {{216, 18}},
         {{252, 18}},
         {"the entry for 216 (an earlier build's id) is restored to object 252"}},
        {"order kept, unknown ids left alone",
         {{5, 1}, {244, 9}, {298, 2}},
         {{5, 1}, {252, 9}, {298, 2}},
         {"the entry for 244 (an earlier build's id) is restored to object 252"}},
        {"today's id wins over a former one",
         {{216, 18}, {252, 4}},
         {{252, 4}},
         {"the entry for 216 (an earlier build's id of object 252) is dropped: the save holds "
          "252 too"}},
        {"two former ids of one object: the first is kept",
         {{216, 18}, {244, 3}},
         {{252, 18}},
         {"the entry for 216 (an earlier build's id) is restored to object 252",
          "the entry for 244 (an earlier build's id of object 252) is dropped: the save holds "
          "another entry for it"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveData d;
        d.bridgeProgress = c.saved;
        d.iglooPaidCost = 14;
        const std::vector<std::string> lines = SavedIds::MapForward(d, *scene);
        EXPECT_EQ(d.bridgeProgress, c.restored);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(d.iglooPaidCost, 14) << "only entries kept by id move";
    }
}

}  // namespace
}  // namespace game
