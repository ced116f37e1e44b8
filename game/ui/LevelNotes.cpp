/*
 * Picks the line to show by keeping two kinds of state: showing_ and until_ time the note on
 * screen, while a stored bit mask says which notes are used up. Current drives both: it holds a
 * running note until its time ends, then takes the first unshown note that is due and marks it at
 * once. Shown counts bits of the same mask, and ShowAgain deletes the masks of every scene.
 */
#include "game/ui/LevelNotes.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Settings.h"

namespace game {

FM_REGISTER_COMPONENT(LevelNotes);

namespace {
// Seconds between two look-ups of a place that is not there (yet).
constexpr double kLookAgain = 1.0;
}  // namespace

void LevelNotes::Validate(std::vector<std::string>& errors) const {
    if (notes.size() > kMaxNotes)
        errors.push_back("notes: " + std::to_string(notes.size()) + " notes, at most " +
                         std::to_string(kMaxNotes) + " (one bit each in the stored record)");
}

const std::string& LevelNotes::Key() const {
    if (key_.empty()) key_ = std::string(kKeyPrefix) + GetScene().Name();
    return key_;
}

int LevelNotes::ShownBits() const {
    return engine::Settings::GetInt(Key(), 0);
}

// Matches on the prefix alone, so no unrelated setting may have a key that begins with it.
void LevelNotes::ShowAgain() {
    for (const auto& [key, value] : engine::Settings::All())
        if (key.size() > kKeyPrefix.size() && key.compare(0, kKeyPrefix.size(), kKeyPrefix) == 0)
            engine::Settings::DeleteKey(key);
}

std::string_view LevelNotes::Current(engine::Scene& scene, const engine::Vec3& player, double now) {
    if (states_.size() != notes.size()) states_.assign(notes.size(), State{});
    if (showing_ >= 0) {
        if (now < until_) return notes[size_t(showing_)].text;
        showing_ = -1;
    }
    const int shown = ShownBits();
    for (size_t i = 0; i < notes.size() && i < kMaxNotes; ++i) {
        // Bits follow list positions, so reordering notes changes what old records mean. A mask of
        // 5 skips notes 0 and 2.
        if (shown & (1 << i)) continue;
        State& s = states_[i];
        const Note& n = notes[i];
        bool due = n.near.empty();
        if (!due) {
            // The first look-up is immediate because lookedAt starts far in the past.
            if (!s.place.Get() && now - s.lookedAt >= kLookAgain) {
                s.lookedAt = now;
                if (engine::SceneObject* o = scene.Find(n.near)) s.place = &o->GetTransform();
            }
            const engine::Transform* t = s.place.Get();
            if (t && t->GetObject().ActiveInHierarchy()) {
                const engine::Vec3 d = t->Position() - player;
                // Height is ignored: offsets of 3 and 4 give 5, within the default radius of 6.
                due = std::hypot(d.x, d.z) <= n.radius;
            }
        }
        if (!due) continue;
        // Kept as soon as it shows (a restart a moment later must not bring it back), and
        // written with the next save rather than at once: no disk sync in the middle of play.
        engine::Settings::Stage(Key(), shown | (1 << i));
        showing_ = int(i);
        until_ = now + n.seconds;
        return n.text;
    }
    return {};
}

int LevelNotes::Shown() const {
    const int shown = ShownBits();
    int n = 0;
    for (size_t i = 0; i < notes.size() && i < kMaxNotes; ++i)
        if (shown & (1 << i)) ++n;
    return n;
}

}  // namespace game
