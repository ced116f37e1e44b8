// AutoplayBot: plays the game the way a player does, for `frostmine --headless --autoplay`.
// Before every frame it reads the level (GameReader), keeps or replaces its goal (Planner),
// and then only pushes the two movement axes (Steering along paths over the navigation mesh)
// and clicks UI elements by path. Around that:
//   - arrival: standing in a facility's area means its tap has reached it (or the area's
//     centre is reached); one that does not answer (a crystal grown back, an igloo finished
//     while the player stood in it) is left and entered again;
//   - stuck detection: no progress (nearer to the target, or any change of wallet, payments,
//     upgrades or statuses) for kStuckSeconds sets the target aside for a while (the facility:
//     every goal then counts it out of reach, so a stuck crystal makes the others, or trading
//     a part load, the way forward; the portal: its goal) and plans anew. Waiting at a crystal
//     that grows back is not being stuck;
//   - one debug log line per decision; one line on `out` per level finished (level counter,
//     scene, simulated seconds, coins, upgrade levels) and milestones per level for the
//     state summary.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/GameReader.h"
#include "app/autoplay/LevelTally.h"
#include "app/autoplay/Planner.h"
#include "app/autoplay/Steering.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app::autoplay {

class AutoplayBot {
  public:
    /// Seconds without progress after which the goal is set aside.
    static constexpr double kStuckSeconds = 12;
    /// Seconds a stuck goal stays set aside.
    static constexpr double kSetAsideSeconds = 30;
    /// Closer than this (horizontally) to the target point the player has arrived.
    static constexpr float kArriveRadius = 0.6f;
    /// Seconds in an area that does not answer before stepping out and in again.
    static constexpr double kReentrySeconds = 1.5;
    /// How far to step out of an area to enter it again.
    static constexpr float kReentryDistance = 6;
    /// Seconds between two clicks.
    static constexpr double kClickSeconds = 0.25;

    /// One level as the bot played it.
    struct LevelRecord {
        int level = 0;       ///< the stored level counter while it was played
        std::string scene;   ///< "Level1", ...
        double start = 0;    ///< bot clock when it began
        double seconds = 0;  ///< simulated seconds spent in it
        int coins = 0;       ///< coins when it ended (or now)
        std::array<int, BotState::kUpgrades> upgrades{};         ///< levels when it ended (or now)
        std::vector<std::pair<std::string, double>> milestones;  ///< name, seconds into the level
        bool finished = false;                                   ///< left through the portal

        bool Has(const std::string& milestone) const;
        /// "level 1, scene Level1, 312.5 s, 57 coins, upgrades speed 2 strength 1 ..."
        std::string Line() const;
        nlohmann::json Json() const;
    };

    /// Level lines go to `out`.
    explicit AutoplayBot(std::ostream& out);

    /// A scene was loaded (the runner forwards the engine's notice). `now`: the bot's clock.
    void SceneLoaded(const std::string& name, double now);
    /// Reads the game, decides and sets the input for the frame about to run.
    void BeforeFrame(engine::Engine& eng, double now);
    /// End of the run: releases the input and writes the line of the level in progress.
    void Finish(double now);

    /// The `autoplay` key of the state summary: current goal and target, finished levels, the
    /// level in progress, decisions and stuck counts.
    nlohmann::json Report() const;
    std::vector<LevelRecord> Levels() const { return tally_.Levels(); }
    /// The level in progress (level 0 when none).
    const LevelRecord& Current() const { return tally_.Current(); }
    /// Name of the goal followed now ("" when none).
    std::string CurrentGoal() const;

  private:
    void Choose(const BotState& s, double now);
    void EndGoal(const char* why, double now);
    void Act(engine::Scene& scene, const BotState& s, double now);
    void WalkTo(engine::Scene& scene, const BotState& s, const engine::Vec3& point, double now);
    void TrackProgress(const BotState& s, double now);
    void NoteMilestones(const BotState& s, double now);
    void Milestone(const std::string& name, double now);
    void UpdateCurrent(const BotState& s, double now);
    std::string DescribeTarget() const;
    static void Release();
    static std::string Signature(const BotState& s);

    Planner planner_;
    GameReader reader_;
    Steering steering_;

    const Goal* goal_ = nullptr;
    Target target_;
    double goalSince_ = 0;
    double arrivedAt_ = -1;
    bool reentry_ = false;
    engine::Vec3 awayPoint_{0};
    double reentryUntil_ = 0;
    double lastClick_ = -1e9;
    bool idleLogged_ = false;

    std::string signature_;
    double lastProgress_ = 0;
    float bestDistance_ = 1e9f;
    std::vector<std::pair<std::string, double>> setAside_;  // goal name, until
    std::vector<std::pair<std::string, double>> avoid_;     // facility path, until
    bool holdLogged_ = false;
    double blockedUntil_ = -1;

    using Tally = LevelTally<LevelRecord>;
    Tally tally_;
    int coinsSeen_ = -1;
    int upgradeBase_ = -1;  // upgrade levels the level began with
    int gemsSeen_ = -1;
    int decisions_ = 0;
    int stuck_ = 0;
};

}  // namespace app::autoplay
