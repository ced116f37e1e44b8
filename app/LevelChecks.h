// LevelChecks: what `frostmine validate` checks of each level scene beyond its data, by
// starting it the way the game does (in a scratch data folder, so no save file is read and
// nothing is written where the player's progress lives) and looking at the result:
//   - the screen: every UI element (the hidden ones too: the upgrade panel, the toggles'
//     panels, the settings screen with every row and its restart question, each opened first
//     so its texts are filled and its rows laid out) lies inside the
//     screen at 16:9, 4:3, 21:9 and portrait 9:16, and each non-empty text fits its box; the
//     parts that code places at run time (joystick, world labels, pops, the guidance's button
//     ring) keep themselves inside and are left out;
//   - the world labels: each facility's label stands within kLabelReach units of its pad;
//   - the screen in play: the level played by the guided bot (GuideBot) at each of the four
//     shapes, and every kSampleFrames frames nothing drawn on the level's screen (labels, the
//     hint line, notices, the banner, buttons and toggles, the dashboard) covers the guidance
//     target or the player (ClearZones); passing effects (pops, bursts, the joystick, the
//     curtain) and a panel open over the level are left out;
//   - the ways (in a level with a navigation mesh): every interaction area, and the portal, can
//     be reached over the mesh from where the player starts, once the bridges that can be
//     reached are built (each built bridge may open the way to the next).
// Each problem is one line: `scenes/LevelN.json: object "PATH": what is wrong`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace app {

class LevelChecks {
  public:
    /// A window shape the screen must fit: a name for messages and a size in pixels.
    struct Shape {
        const char* name;
        int width;
        int height;
    };
    static const std::vector<Shape>& Shapes();
    /// Farthest a facility's label may stand from its pad (horizontally and in height).
    static constexpr float kLabelReach = 6.0f;
    /// The guided run of the covering check: at most this long, looked at every this many frames.
    static constexpr double kGuidedSeconds = 600;
    static constexpr int kSampleFrames = 10;

    /// Checks every "Level*" scene under `assetsDir`/scenes; problems are appended to `errors`.
    /// Returns the number of scenes checked.
    static int Run(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);
};

}  // namespace app
