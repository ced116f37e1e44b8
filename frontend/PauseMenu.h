// PauseMenu: the Escape menu of the desktop game: resume, sound on/off, haptic feedback on/off,
// hints (the guidance marker) on/off, fullscreen on/off, quit. The choices are stored settings
// ("ToggleSound", "ToggleHaptic", "Hints", "Fullscreen", 1 or 0), so they hold after a restart.
// Plain model (no drawing): the window runner lays it out, draws it, and applies what Activate
// returns.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/ui/Rect.h"

namespace frontend {

class PauseMenu {
  public:
    enum class Item { Resume, Sound, Haptics, Hints, Fullscreen, Quit };
    /// What the runner has to do after an activation.
    enum class Action {
        None,
        Resume,
        SoundChanged,
        HapticsChanged,
        HintsChanged,
        FullscreenChanged,
        Quit
    };

    static constexpr const char* kSoundKey = engine::PreferenceKeys::kSound;
    static constexpr const char* kHapticKey = engine::PreferenceKeys::kHaptic;
    static constexpr const char* kFullscreenKey = engine::PreferenceKeys::kFullscreen;
    /// The guidance reads the same key (game::Guide::kHintsKey).
    static constexpr const char* kHintsKey = engine::PreferenceKeys::kHints;

    /// Stored choices (sound, haptics and hints default on, fullscreen off).
    static bool SoundOn();
    static bool HapticsOn();
    static bool HintsOn();
    static bool FullscreenOn();
    /// Stores the fullscreen choice (F11 and the menu both do).
    static void SetFullscreen(bool on);

    bool IsOpen() const { return open_; }
    /// Opens with the first item selected.
    void Open();
    void Close() { open_ = false; }

    /// The items top to bottom.
    static const std::vector<Item>& Items();
    /// The text an item shows now, e.g. "Sound: On".
    static std::string Label(Item item);
    int Selected() const { return selected_; }
    /// Moves the selection by `delta`, wrapping around.
    void Move(int delta);
    /// Runs the selected item: flips and stores a setting, or asks to resume or quit. Closes
    /// the menu on Resume.
    Action Activate();
    /// Runs the item at index `index` (a click); Action::None for an index out of range.
    Action ActivateAt(int index);

    /// Screen layout for a `screen` of pixels (origin bottom left): the panel and one rectangle
    /// per item, top to bottom; scale is the size of a unit (1 at 1280x720).
    struct Layout {
        engine::Rect panel;
        engine::Rect title;
        std::vector<engine::Rect> items;
        float scale = 1;
    };
    static Layout LayOut(engine::Vec2 screen);
    /// Index of the item under `point` in `layout`, or -1.
    static int ItemAt(const Layout& layout, engine::Vec2 point);

  private:
    bool open_ = false;
    int selected_ = 0;
};

}  // namespace frontend
