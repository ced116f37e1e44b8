// The resource kinds and the collectable Resource live with the collectables; the wallet's
// users include them from here as well.
#pragma once

#include "game/resources/Resource.h"
