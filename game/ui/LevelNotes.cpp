/*
 * Picks the note to show for a level, one at a time and each once, in list order. Current is meant
 * to be polled: it holds the running note until its time is up, then starts the first unshown one
 * that is due, either at once or when the player comes near its named object.
 */
#include "game/ui/LevelNotes.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SettingsKeys.h"

namespace game {

FM_REGISTER_COMPONENT(LevelNotes);

namespace {
// Seconds between two look-ups of a place that is not there (yet).
constexpr double kLookAgain = 1.0;
}  // namespace

// Compares the first number in the scene's name with the stored level: in a scene "Level3", notes
// show while the stored value is 3 or less. A name without digits always passes.
bool LevelNotes::FirstTime() const {
    const std::string& name = GetScene().Name();
    const size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return true;
    const int own = std::atoi(name.c_str() + digits);
    return engine::Settings::GetInt(SettingsKeys::kLevel, 1) <= own;
}

std::string_view LevelNotes::Current(engine::Scene& scene, const engine::Vec3& player, double now) {
    // A changed note count clears every shown mark.
    if (states_.size() != notes.size()) states_.assign(notes.size(), State{});
    if (!FirstTime()) return {};
    if (showing_ >= 0) {
        if (now < until_) return notes[size_t(showing_)].text;
        showing_ = -1;
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        State& s = states_[i];
        if (s.shown) continue;
        const Note& n = notes[i];
        bool due = n.near.empty();
        if (!due) {
            // Only a missing place is searched for again, at most once per kLookAgain, which keeps
            // name look-ups out of most calls.
            if (!s.place.Get() && now - s.lookedAt >= kLookAgain) {
                s.lookedAt = now;
                if (engine::SceneObject* o = scene.Find(n.near)) s.place = &o->GetTransform();
            }
            const engine::Transform* t = s.place.Get();
            if (t && t->GetObject().ActiveInHierarchy()) {
                const engine::Vec3 d = t->Position() - player;
                due = std::hypot(d.x, d.z) <= n.radius;
            }
        }
        if (!due) continue;
        s.shown = true;
        showing_ = int(i);
        until_ = now + n.seconds;
        return n.text;
    }
    return {};
}

int LevelNotes::Shown() const {
    int n = 0;
    for (const State& s : states_)
        if (s.shown) ++n;
    return n;
}

}  // namespace game
