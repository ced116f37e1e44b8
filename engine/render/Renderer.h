// Renderer: the base of components that draw their object in the world (meshes and the like).
// Game code switches drawing on and off through the behaviour's enabled flag, whatever kind of
// renderer an object carries.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Renderer : public Component {};

}  // namespace engine
