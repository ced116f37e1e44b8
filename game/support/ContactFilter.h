// ContactFilter: the layer test the contact triggers share: the other collider's object
// passes when its layer's name (from the project's layer table) is listed, or the list is empty.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace game {

class ContactFilter {
  public:
    /// True when `names` is empty or holds the name of `other`'s object layer exactly
    /// (a layer without a name gives "").
    static bool LayerAccepted(const std::vector<std::string>& names, const engine::Collider& other);
};

}  // namespace game
