// LevelNotes: a level's own short lines for a newcomer, about what this level brings in (how to
// walk, the coin can button, a crystal that throws, the penguin, a bridge paid at once, coins
// that trail the player). Each note shows once per visit of the level, for `seconds`: one
// without a place as soon as the player is out of the arrival portal, one with a place (an
// object path, looked up while it is missing: a coin can placed later counts too) the first time
// the player comes within `radius` of it. Notes wait for each other, in list order. They are
// for the first time a level is played: on a later lap (the stored level counter past the
// scene's own number, "Level3" played as level 8) they stay quiet. The guide shows the note of
// the moment on its hint line, in every level, when hints are on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class LevelNotes : public engine::Component {
  public:
    struct Note {
        std::string text;  ///< "\n" breaks it into lines
        std::string near;  ///< object path of the place; "" for the level's start
        float radius = 6;
        float seconds = 7;
    };
    std::vector<Note> notes;

    template <class B>
    static void Reflect(B& b) {
        b.Field("notes", &LevelNotes::notes);
    }

    /// The line to show now ("" for none) for a player standing at `player` at time `now`.
    std::string_view Current(engine::Scene& scene, const engine::Vec3& player, double now);
    /// How many notes have been shown so far.
    int Shown() const;
    /// Whether this is the level's first time (the counter is the scene's own number, or the
    /// scene has none).
    bool FirstTime() const;

  private:
    struct State {
        engine::Handle<engine::Transform> place;
        double lookedAt = -1e9;
        bool shown = false;
    };
    std::vector<State> states_;
    int showing_ = -1;
    double until_ = 0;
};

}  // namespace game

template <>
struct engine::RecordTraits<game::LevelNotes::Note> {
    template <class B>
    static void Describe(B& b) {
        b.Field("text", &game::LevelNotes::Note::text);
        b.Field("near", &game::LevelNotes::Note::near);
        b.Field("radius", &game::LevelNotes::Note::radius);
        b.Field("seconds", &game::LevelNotes::Note::seconds);
    }
};
