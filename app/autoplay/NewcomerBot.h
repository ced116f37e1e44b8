// NewcomerBot: `frostmine --headless --autoplay=newcomer`. A player new to the game, who knows
// only what the screen shows and is slower than the guided bot (GuideBot) at reading it:
//   - it follows only the guidance marker, as seen kReaction seconds ago (a change of the arrow,
//     of the ring or of a ringed button reaches it that much later);
//   - it pushes the stick to kStick of its throw, toward the spot the arrow points at (the next
//     turn of the way: at a turn it waits for the arrow to swing round);
//   - it stops as soon as its feet touch the target ring's edge (and, should the place not
//     answer, follows the arrow on in only after kPatience seconds);
//   - it never walks through another facility's ring on the way: it goes round the circle
//     (unless that leads nowhere for kRoundPatience, as with a ring between a bridge's rails);
//   - it clicks only the button the guidance rings, and looks again before the next click.
// Per level it keeps the simulated seconds and every stall longer than kStallSeconds: a stretch
// in which nothing was earned, paid or bought and the player came no nearer the target ring,
// with where it began, the guided step and its target (state summary and the level's line).
// That bookkeeping reads the game (LevelView, the level counter); the playing reads only the
// marker, the rings drawn on the ground and where the player's feet are.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/LevelTally.h"
#include "engine/core/Math.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app::autoplay {

class NewcomerBot {
  public:
    static constexpr double kReaction = 0.8;
    static constexpr float kStick = 0.7f;
    static constexpr double kPatience = 10.0;
    static constexpr double kStallSeconds = 10.0;
    /// Clearance kept from a ring it was not sent to, and how far ahead it looks for one.
    static constexpr float kClearance = 0.6f;
    static constexpr float kLookAhead = 3.0f;
    /// This near the spot the arrow pointed at, it waits for the arrow's next turn.
    static constexpr float kAimReached = 0.4f;
    /// Going round rings for this long without a break, it walks through them for a while.
    static constexpr double kRoundPatience = 3.0;
    static constexpr double kThroughSeconds = 4.0;

    struct Stall {
        double at = 0;       ///< seconds into the level
        double seconds = 0;  ///< how long
        engine::Vec3 place{0};
        std::string step;    ///< the guided step then ("Mine", ...)
        std::string target;  ///< its facility's path ("" for the portal or none)
        nlohmann::json Json() const;
    };

    struct LevelRecord {
        int level = 0;
        std::string scene;
        double start = 0;
        double seconds = 0;
        bool finished = false;
        std::vector<Stall> stalls;  ///< longer than kStallSeconds, in order

        /// "level 1, scene Level1, 312.5 s, no stall over 10 s" (or "2 stalls over 10 s,
        /// longest 14.2 s at (5.0, 4.8), Mine CrystalA"), + " (in progress)".
        std::string Line() const;
        nlohmann::json Json() const;
    };

    /// A circle on the ground (x, z centre and radius) and where its facility stands.
    struct Circle {
        engine::Vec2 at{0};
        float radius = 0;
        engine::Vec2 body{0};
    };
    /// The way along `dir` (unit, x z) from `from`, turned to go round the nearest circle of
    /// `others` that it would cross within kLookAhead (keeping kClearance), on the side away
    /// from its facility; a circle `from` is in already is left as pointed.
    static engine::Vec2 AroundRings(engine::Vec2 from, engine::Vec2 dir,
                                    const std::vector<Circle>& others);

    explicit NewcomerBot(std::ostream& out);

    void SceneLoaded(const std::string& name, double now);
    void BeforeFrame(engine::Engine& eng, double now);
    /// Lets go of the axes and writes the line of the level in progress.
    void Finish(double now);
    /// {"mode": "newcomer", "levels": [...], "current": {...} or null, "clicks": n}
    nlohmann::json Report() const;
    std::vector<LevelRecord> Levels() const { return tally_.Levels(); }

  private:
    // The marker as drawn at one moment.
    struct Seen {
        double t = 0;
        bool arrow = false;
        engine::Vec2 aim{0};  // the spot it points at (x, z)
        bool ring = false;
        engine::Vec3 ringAt{0};
        float ringRadius = 0;
        bool button = false;
        engine::Vec2 buttonAt{0};  // screen point in the ring's middle
    };

    static void Release();
    static void Push(const engine::Engine& eng, engine::Vec2 dir, float stick);
    void Play(engine::Engine& eng, engine::Scene& scene, double now);
    void Watch(engine::Scene& scene, double now);
    void CloseStall(LevelRecord& r, double now);

    LevelTally<LevelRecord> tally_;
    std::deque<Seen> seen_;
    std::vector<Circle> others_;  // reused from frame to frame
    double lastClick_ = -1e9;
    double onRingSince_ = -1;
    double roundSince_ = -1;  // going round a ring since
    double throughUntil_ = -1;
    int clicks_ = 0;

    // Progress, for the stalls.
    std::vector<int> progress_;  // wallet, what each facility was paid, the upgrade levels
    std::vector<int> reading_;   // reused
    std::string step_, target_;
    float nearest_ = 1e9f;       // the nearest the player came to the target ring
    double since_ = 0;           // the last progress (bot clock)
    bool stretchBegins_ = true;  // its place, step and target are taken at the next look
    engine::Vec3 stallPlace_{0};
    std::string stallStep_, stallTarget_;
};

}  // namespace app::autoplay
