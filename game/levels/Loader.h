// Loader: the component of the "Load" scene that picks the level scene from the stored level
// counter and loads it, so every route from one level to the next goes through "Load".
#pragma once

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

    template <class B>
    static void Reflect(B& b) {
        b.Field("startLevel", &Loader::startLevel);
        b.Field("endLevel", &Loader::endLevel);
    }
};

}  // namespace game
