// Extensions: small static helpers over lists and maps: weighted and uniform random picks,
// counts, transforms of a list of objects, the first component strictly below an object, and
// nearest-key lookups in maps keyed by positions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/core/OrderedMap.h"

namespace game {

class Extensions {
  public:
    /// Positions as exact map keys (bitwise equal coordinates).
    struct Vec3Hash {
        size_t operator()(const engine::Vec3& v) const {
            uint32_t bits[3];
            std::memcpy(bits, &v, sizeof bits);
            size_t h = bits[0];
            h = h * 1000003u ^ bits[1];
            return h * 1000003u ^ bits[2];
        }
    };
    /// A map from positions to ints, in insertion order.
    using Vec3IntMap = OrderedMap<engine::Vec3, int, Vec3Hash>;
    using ObjectList = std::vector<engine::Handle<engine::SceneObject>>;

    /// Weighted pick: the first index whose running weight sum exceeds one shared random draw
    /// in [0, 1]; the last index when none does (-1 for an empty list). Weights are used as
    /// given, not normalised.
    static int GetRandIndex(const std::vector<float>& myList);

    /// An element picked uniformly with the shared random source. An empty list is an error
    /// (logged) answered with a default value.
    template <class T>
    static T GetRand(const std::vector<T>& myList) {
        if (myList.empty()) {
            engine::Log::Error("Extensions.GetRand: cannot pick from an empty list");
            return T{};
        }
        return myList[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(myList.size())))];
    }

    /// Sum of the sizes of every inner list under every key.
    static int TotalCount(const OrderedMap<int, std::vector<ObjectList>>& groups);
    /// Sum of the sizes of the inner lists.
    static int TotalCount(const std::vector<ObjectList>& group);

    /// Each object's transform, in order (none for an object that is gone).
    static std::vector<engine::Handle<engine::Transform>> GetTransforms(const ObjectList& gs);

    /// How many elements equal `element`.
    template <class T>
    static int CountElement(const std::vector<T>& myList, const T& element) {
        return static_cast<int>(std::count(myList.begin(), myList.end(), element));
    }

    /// The first T below `a` but not on `a` itself: each direct child in order, searched with
    /// its shown descendants. nullptr when none.
    template <class T>
    static T* GetComponentInRealChildren(const engine::SceneObject& a) {
        for (engine::Transform* child : a.GetTransform().Children())
            if (T* t = child->GetObject().GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }

    /// True when some key lies strictly closer than 0.1 to `v`.
    static bool ContainsEstimateKey(const Vec3IntMap& dict, const engine::Vec3& v);
    /// The value of the first key, in map order, strictly closer than 0.1 to `v`; -1 when none.
    static int GetEstimateValue(const Vec3IntMap& dict, const engine::Vec3& v);

    /// Keys closer than this count as the same position.
    static constexpr float kEstimateDistance = 0.1f;
};

}  // namespace game
