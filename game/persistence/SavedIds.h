// SavedIds: a save's entries kept by instance id, moved onto the ids the level's objects have
// today. Earlier builds numbered a level's objects in build order, so a regenerated level gave
// its bridges other ids and an older save's entries matched nothing. The level's scene now gives
// every object a save keeps by id a stable id and lists the ids earlier builds gave it
// (tools/level_ids.json, engine::Scene::CurrentInstanceId); a save is mapped through them when
// it is read into the level, before anything is checked or restored.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/core/OrderedMap.h"
#include "game/persistence/saveData.h"

namespace game {

class SavedIds {
  public:
    /// Moves each entry of `byId` saved under an id an earlier build gave an object of `scene`
    /// onto that object's id now, in place (order kept). When the map holds today's id as well,
    /// today's entry wins and the older one is dropped. One line per entry moved or dropped.
    static void MapForward(OrderedMap<int, int>& byId, const engine::Scene& scene,
                           std::vector<std::string>& lines);
    /// The same for every by-id map of the record.
    static std::vector<std::string> MapForward(saveData& d, const engine::Scene& scene);
};

}  // namespace game
