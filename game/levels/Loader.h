// Loader: the component of the "Load" scene that picks the level scene from the stored level
// counter and loads it, so every route from one level to the next goes through "Load".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class Loader : public engine::Component {
  public:
    /// Number of the first level scene ("Level1").
    int startLevel = 1;
    /// Number of the last level scene; after it the sequence starts again at startLevel.
    int endLevel = 5;

    /// Loads "Level" + ResolveLevel(stored Level, startLevel, endLevel) at the end of the frame.
    void Start() override;
    /// endLevel below startLevel is refused at load (the range of level scenes would be empty).
    void Validate(std::vector<std::string>& errors) const override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("startLevel", &Loader::startLevel);
        engine::FieldInRange(b, &Loader::startLevel, 1, 1000000);
        b.Field("endLevel", &Loader::endLevel);
        engine::FieldInRange(b, &Loader::endLevel, 1, 1000000);
    }
};

}  // namespace game
