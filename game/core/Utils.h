// Utils: the game's static toolbox. Sections:
//   - editor records (ResourceCount, ObjCount, FacilityElement) and their list-to-map
//     conversions (game/core/Utils.cpp)
//   - haptic requests (game/support/UtilsHaptics.cpp)
//   - level sequence (game/levels/UtilsLevels.cpp)
//   - facility placement (game/facilities/UtilsFacilities.cpp)
//   - shuffling and one-line log dumps (game/support/UtilsDebug.cpp)
// One class spread over its subsystems' folders, so each subsystem keeps its own code. The
// geometry and screenshot helpers are classes of their own (UtilsGeometry, UtilsCapture), so
// the facilities and the game manager that include this header do not pull in navigation,
// rendering and pictures.
#pragma once

#include <charconv>
#include <concepts>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/routine/Routine.h"
#include "game/core/OrderedMap.h"
#include "game/core/Resource.h"
#include "game/facilities/FacilityKinds.h"

namespace game {

class Utils {
  public:
    // --- Editor records -----------------------------------------------------------------------

    /// A resource kind and a count (starting counts, costs).
    struct ResourceCount {
        Resource::Type type = Resource::Type::Coin;
        int n = 0;
    };
    /// A template object and a count (what a facility yields per operation).
    struct ObjCount {
        engine::TemplateRef g;
        int n = 0;
    };
    /// The template placed for a kind of facility.
    struct FacilityElement {
        FacilityKinds::Type type = FacilityKinds::Type::MoneyCan;
        engine::TemplateRef g;
    };

    /// Template references as map keys: the same template name is the same template.
    struct TemplateKeyHash {
        size_t operator()(const engine::TemplateRef& t) const {
            return std::hash<std::string>()(t.name);
        }
    };
    struct TemplateKeyEq {
        bool operator()(const engine::TemplateRef& a, const engine::TemplateRef& b) const {
            return a.name == b.name;
        }
    };
    using ObjMap = OrderedMap<engine::TemplateRef, int, TemplateKeyHash, TemplateKeyEq>;
    using FacilityMap = OrderedMap<FacilityKinds::Type, engine::TemplateRef>;

    /// Map of an editor list, first to last, keeping the first entry of a repeated key. Each
    /// repeat is a configuration error logged as one line naming `where` (e.g.
    /// "IdleEngine.resourcesTmp") and the key.
    static ResourceMap ListToDict(const std::vector<ResourceCount>& list, std::string_view where);
    static ObjMap ListToDict(const std::vector<ObjCount>& list, std::string_view where);
    static FacilityMap ListToDict(const std::vector<FacilityElement>& list, std::string_view where);

    /// The log line for a repeated key in an editor list.
    static void LogDuplicateKey(std::string_view where, std::string_view key);

    /// How many of `type` a wallet or cost map holds (0 without an entry).
    static int Amount(const ResourceMap& m, Resource::Type type) {
        const int* n = m.Find(type);
        return n ? *n : 0;
    }

    // --- Haptics ------------------------------------------------------------------------------

    /// Impact 0 light, 1 medium, 2 heavy: the style plug-in's impact, then 1-3 system pulses
    /// 0.1 s apart on a task of its own. Any other type does nothing. Returns at once.
    static void HapticImpact(int type);
    /// Notification 0 success, 1 warning, 2 error; otherwise as HapticImpact.
    static void HapticNotification(int type);

    // --- Levels -------------------------------------------------------------------------------

    /// The level scene number for level counter `level` in the scenes start..end, wrapping
    /// around after end: start + ((level - start) mod (end - start + 1)). A counter below
    /// start wraps from the end too; end < start is an error (logged) answered with start.
    static int ResolveLevel(int level, int start, int end);

    // --- Facility placement (game/facilities/UtilsFacilities.cpp) ------------------------------

    /// A random point of the horizontal ring around `center` between the two radii: first the
    /// radius, then the angle in [0, 2 pi], both from the shared random source; y is center's.
    /// The name keeps the game's own spelling ("Ramdon") on purpose; do not copy it.
    static engine::Vec3 GetRamdonBand(engine::Vec3 center, float radiusMin, float radiusMax);

    // --- Collections and log dumps --------------------------------------------------------------

    /// A new list with the elements of `source` in random order (one draw of the caller's `rnd`
    /// per element, as a sort key; equal keys keep their source order). `source` is unchanged.
    static std::vector<int> Shuffle(const std::vector<int>& source, engine::SystemRandom& rnd);

    /// Logs `header` then "Name: count, " for every wallet entry in order, as one line.
    static void DebugResource(const ResourceMap& resources, std::string_view header);

    /// Logs `header` then "key: value, " for every entry in map order, as one line.
    template <class Map>
    static void DebugDictionary(const Map& dict, std::string_view header) {
        std::string line(header);
        for (const auto& [k, v] : dict) line += ToText(k) + ": " + ToText(v) + ", ";
        engine::Log::Info(line);
    }

    /// Logs `header` then "element, " for every element in order, as one line.
    template <class T>
    static void DebugList(const std::vector<T>& list, std::string_view header) {
        std::string line(header);
        for (const auto& e : list) line += ToText(e) + ", ";
        engine::Log::Info(line);
    }

    /// A value's default text form: enum names, "True"/"False", shortest round-trip numbers,
    /// "(x, y, z)" vectors, object names ("null" for none).
    template <class T>
    static std::string ToText(const T& v) {
        if constexpr (engine::ReflectedEnum<T>) {
            return engine::EnumName(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            return v ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, res.ptr);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(v));
        } else if constexpr (std::is_same_v<T, engine::Vec3>) {
            return "(" + ToText(v.x) + ", " + ToText(v.y) + ", " + ToText(v.z) + ")";
        } else if constexpr (std::is_same_v<T, engine::Vec2>) {
            return "(" + ToText(v.x) + ", " + ToText(v.y) + ")";
        } else if constexpr (std::is_same_v<T, engine::TemplateRef>) {
            return v.name.empty() ? "null" : v.name;
        } else if constexpr (requires { v.Get()->GetObject().name; }) {
            return v.Get() ? v.Get()->GetObject().name : "null";
        } else if constexpr (requires { v.Get()->name; }) {
            return v.Get() ? v.Get()->name : "null";
        } else {
            std::ostringstream os;
            os << v;
            return os.str();
        }
    }

  private:
    static engine::Routine AndroidImpactCoroutine(int n);
    static void StartPulses(int n);
};

}  // namespace game

template <>
struct engine::RecordTraits<game::Utils::ResourceCount> {
    template <class B>
    static void Describe(B& b) {
        b.Field("type", &game::Utils::ResourceCount::type);
        b.Field("n", &game::Utils::ResourceCount::n);
    }
};
template <>
struct engine::RecordTraits<game::Utils::ObjCount> {
    template <class B>
    static void Describe(B& b) {
        b.Field("g", &game::Utils::ObjCount::g);
        b.Field("n", &game::Utils::ObjCount::n);
    }
};
template <>
struct engine::RecordTraits<game::Utils::FacilityElement> {
    template <class B>
    static void Describe(B& b) {
        b.Field("type", &game::Utils::FacilityElement::type);
        b.Field("g", &game::Utils::FacilityElement::g);
    }
};
