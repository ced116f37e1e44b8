// LevelNotes: a level's own short lines for a newcomer, about what this level brings in (how to
// walk, the coin can button, a crystal that throws, the penguin, a bridge paid at once, coins
// that trail the player, a ship that pays little or a camp that costs much). Each note shows
// once, for `seconds`: one without a place as soon as the player is out of the arrival portal,
// one with a place (an object path, looked up while it is missing: a coin can placed later
// counts too) the first time the player comes within `radius` of it. Notes wait for each other,
// in list order. A note shown is kept in the stored setting "Notes" + the scene's name (one bit
// a note, committed with the next save), so a restart, a later launch or a later lap of the
// level does not show it again;
// turning the hints on again in the settings (ShowAgain) forgets every level's record, so each
// note shows once more. The guide shows the note of the moment on its hint line, in every level,
// when hints are on.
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
    /// Notes a level may hold: one bit each in its stored record.
    static constexpr size_t kMaxNotes = 31;
    /// The stored records' keys: this followed by the scene's name ("NotesLevel2").
    static constexpr std::string_view kKeyPrefix = "Notes";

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

    void Validate(std::vector<std::string>& errors) const override;

    /// The line to show now ("" for none) for a player standing at `player` at time `now`.
    std::string_view Current(engine::Scene& scene, const engine::Vec3& player, double now);
    /// How many of this level's notes have been shown, in this run or before (stored).
    int Shown() const;
    /// The stored record's key for this scene.
    const std::string& Key() const;
    /// Forgets which notes every level has shown (its stored records), so each shows again.
    static void ShowAgain();

  private:
    struct State {
        engine::Handle<engine::Transform> place;
        double lookedAt = -1e9;
    };
    // Bits of the notes shown: the stored record's.
    int ShownBits() const;
    std::vector<State> states_;
    mutable std::string key_;  // Key(), made at the first need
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
