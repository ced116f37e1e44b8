// The game's library as the save file's stream names it: the library every type of the save
// record belongs to (the .NET runtime names a program's types by their assembly).
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kSaveLibrary =
    "Frostmine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace game
