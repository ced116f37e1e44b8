// Utils: editor records and their list-to-map conversions.
#include "game/core/Utils.h"

#include "engine/platform/Log.h"

namespace game {

// The key often views a temporary string from ToText, so it is valid only during this call and
// must not be stored.
void Utils::LogDuplicateKey(std::string_view where, std::string_view key) {
    engine::Log::Error(std::string(where) + ": duplicate key " + std::string(key) +
                       ", first entry kept");
}

ResourceMap Utils::ListToDict(const std::vector<ResourceCount>& list, std::string_view where) {
    ResourceMap map;
    // Repeated counts are not summed: Coin 5, Gem 2, Coin 9 gives Coin 5, Gem 2.
    for (const auto& e : list)
        if (!map.TryAdd(e.type, e.n)) LogDuplicateKey(where, ToText(e.type));
    return map;
}

Utils::ObjMap Utils::ListToDict(const std::vector<ObjCount>& list, std::string_view where) {
    ObjMap map;
    // Keys match by template name alone, so two nameless references collide and are logged as
    // "null".
    for (const auto& e : list)
        if (!map.TryAdd(e.g, e.n)) LogDuplicateKey(where, ToText(e.g));
    return map;
}

Utils::FacilityMap Utils::ListToDict(const std::vector<FacilityElement>& list,
                                     std::string_view where) {
    FacilityMap map;
    // The template is not checked: a nameless first entry still claims its type and shuts out a
    // later named one.
    for (const auto& e : list)
        if (!map.TryAdd(e.type, e.g)) LogDuplicateKey(where, ToText(e.type));
    return map;
}

}  // namespace game
