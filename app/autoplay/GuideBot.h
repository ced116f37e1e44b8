// GuideBot: `frostmine --headless --autoplay=guide`. A player who does nothing but follow the
// guidance: before every frame it looks at the guidance marker as it is drawn, and only at that:
//   - while the arrow at the player's feet shows, it pushes the movement axes along the arrow
//     (solved against the main camera, as a player reads the screen);
//   - while the arrow is hidden, it lets go;
//   - while a button is ringed, it clicks the screen point in the ring's middle, which presses
//     only a button that is shown and answers there (the UI's own hit test), at most every
//     kClickSeconds.
// It keeps a record per level (counter, scene, simulated seconds, whether the portal was taken,
// when each guided step first showed and first was reached) for its line on `out` and the state
// summary (tools/level_shots.py takes its pictures at those moments). That
// bookkeeping reads the level counter and the scene's name; the steering reads nothing else.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/LevelTally.h"

namespace engine {
class Engine;
}

namespace app::autoplay {

class GuideBot {
  public:
    static constexpr double kClickSeconds = 0.25;

    struct LevelRecord {
        int level = 0;
        std::string scene;
        double start = 0;
        double seconds = 0;
        bool finished = false;
        std::vector<std::pair<std::string, double>> steps;  ///< guided step, seconds into the level
        /// When the player first stood at each step's target (the arrow gone, the ring shown).
        std::vector<std::pair<std::string, double>> arrived;

        /// "level 1, scene Level1, 312.5 s" (+ " (in progress)").
        std::string Line() const;
        nlohmann::json Json() const;
    };

    explicit GuideBot(std::ostream& out);

    void SceneLoaded(const std::string& name, double now);
    void BeforeFrame(engine::Engine& eng, double now);
    /// Lets go of the axes and writes the line of the level in progress.
    void Finish(double now);
    /// {"mode": "guide", "levels": [...], "current": {...} or null, "clicks": n}
    nlohmann::json Report() const;
    std::vector<LevelRecord> Levels() const { return tally_.Levels(); }

  private:
    static void Release();

    LevelTally<LevelRecord> tally_;
    double lastClick_ = -1e9;
    int clicks_ = 0;
};

}  // namespace app::autoplay
