// Resource: a collectable coin or gem of the level, and the resource kinds (Resource::Type)
// that the wallet counts. For now the component carries its kind and amount only; picking it
// up arrives with the collectables.
#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/core/OrderedMap.h"

namespace game {

class Resource : public engine::Component {
public:
    /// Resource kinds; there is no 0, so an unset value is never a kind.
    enum class Type { Coin = 1, Gem = 2 };
    /// Every kind in ascending order: code that walks all kinds walks exactly these.
    static constexpr std::array<Type, 2> kTypes{Type::Coin, Type::Gem};

    Type type = Type::Coin;
    /// How much of `type` this object credits when collected.
    int n = 1;

    template <class B>
    static void Reflect(B& b) {
        b.Field("type", &Resource::type);
        b.Field("n", &Resource::n);
    }
};

/// A resource kind and an amount, passed by value (what is paid or received in an exchange).
using ResourceAmount = std::pair<Resource::Type, int>;
/// Counts per resource kind in insertion order: the wallet, an expense, a cost map.
using ResourceMap = OrderedMap<Resource::Type, int>;

}  // namespace game

FM_ENUM(game::Resource::Type, {"Coin", 1}, {"Gem", 2});
