// ModelCustomizer: a marker on character models with no fields and no behaviour of its own;
// scenes carry it, so it must load.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class ModelCustomizer : public engine::Component {};

}  // namespace game
