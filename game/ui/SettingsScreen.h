// SettingsScreen: the game's settings, drawn in the level's own canvas over a frozen game.
// Opened by the gear in the top bar, by Escape (when no question is open to cancel) and by a
// gamepad's Start; closed by Resume, a click beside the panel, Escape, B or Start again.
//
// What it holds: resume, restart the level (asking first), sound on/off (the mute), sound and
// ambience volume (0..100 in steps of kVolumeStep), haptic feedback, hints, and what the
// program around the game offers (engine::AppShell): full screen, export and import of the
// progress (the browser page), quit (not in the browser). Each choice is a stored setting
// (engine::PreferenceKeys) and takes effect at once; the volumes reach the audio device's mix.
//
// Layout: the panel stands inside the screen's safe area, with a row of tabs on top (one per
// page; the settings are the first page, later pages bring their own content) and the outcome
// line of an export or import at its bottom. The rows are arranged each frame while the screen
// is open: every row at least a finger high (kTouchPoints points, so a phone's pixel density
// counts), in as many columns as the height needs.
//
// While open, time is paused (engine::Time::Paused): nothing in the level moves. Nothing is
// saved on opening, so restarting from here goes back to the last save, as the restart always did.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

class ConfirmDialog;

class SettingsScreen : public engine::Component {
  public:
    /// After the safe areas (-600), before what measures the screen.
    static constexpr int kExecutionOrder = -550;
    /// The least height of a control, in points (a finger).
    static constexpr float kTouchPoints = 44;
    /// A volume button's step.
    static constexpr int kVolumeStep = 10;
    /// Canvas units of the layout: a row's usual height and most width, the gaps.
    static constexpr float kRowHeight = 96;
    static constexpr float kRowWidth = 820;
    static constexpr float kGap = 14;
    static constexpr float kPadding = 28;
    static constexpr float kStatusHeight = 56;

    /// The whole screen (shade, panel); hidden while closed.
    engine::Handle<engine::SceneObject> screen;
    /// The panel, placed inside its parent (the safe area) by the layout.
    engine::Handle<engine::RectTransform> panel;
    /// One tab a page, in order; a tab's click shows its page ("ShowPage" with its index).
    std::vector<engine::Handle<engine::RectTransform>> tabs;
    std::vector<engine::Handle<engine::RectTransform>> pages;
    /// The first page's rows, top to bottom; hidden rows take no room.
    std::vector<engine::Handle<engine::RectTransform>> rows;
    /// The line under the page that says how an export or import went.
    engine::Handle<engine::Text> status;
    /// Focused when the screen opens from a key or button (Resume).
    engine::Handle<engine::Selectable> firstControl;
    /// The restart question (asked before the level restarts); closed with the screen.
    engine::Handle<ConfirmDialog> question;
    /// The texts the screen keeps true.
    engine::Handle<engine::Text> soundLabel;
    engine::Handle<engine::Text> hapticsLabel;
    engine::Handle<engine::Text> hintsLabel;
    engine::Handle<engine::Text> fullscreenLabel;
    engine::Handle<engine::Text> soundVolumeValue;
    engine::Handle<engine::Text> ambienceVolumeValue;
    /// Each volume's bar, whose width shows the level (anchored from its left).
    engine::Handle<engine::RectTransform> soundVolumeFill;
    engine::Handle<engine::RectTransform> ambienceVolumeFill;
    /// Rows shown only where the program offers them.
    engine::Handle<engine::SceneObject> fullscreenRow;
    engine::Handle<engine::SceneObject> exportRow;
    engine::Handle<engine::SceneObject> importRow;
    engine::Handle<engine::SceneObject> quitRow;

    template <class B>
    static void Reflect(B& b) {
        b.Field("screen", &SettingsScreen::screen);
        b.Field("panel", &SettingsScreen::panel);
        b.Field("tabs", &SettingsScreen::tabs);
        b.Field("pages", &SettingsScreen::pages);
        b.Field("rows", &SettingsScreen::rows);
        b.Field("status", &SettingsScreen::status);
        b.Field("firstControl", &SettingsScreen::firstControl);
        b.Field("question", &SettingsScreen::question);
        b.Field("soundLabel", &SettingsScreen::soundLabel);
        b.Field("hapticsLabel", &SettingsScreen::hapticsLabel);
        b.Field("hintsLabel", &SettingsScreen::hintsLabel);
        b.Field("fullscreenLabel", &SettingsScreen::fullscreenLabel);
        b.Field("soundVolumeValue", &SettingsScreen::soundVolumeValue);
        b.Field("ambienceVolumeValue", &SettingsScreen::ambienceVolumeValue);
        b.Field("soundVolumeFill", &SettingsScreen::soundVolumeFill);
        b.Field("ambienceVolumeFill", &SettingsScreen::ambienceVolumeFill);
        b.Field("fullscreenRow", &SettingsScreen::fullscreenRow);
        b.Field("exportRow", &SettingsScreen::exportRow);
        b.Field("importRow", &SettingsScreen::importRow);
        b.Field("quitRow", &SettingsScreen::quitRow);
        b.Method("Open", &SettingsScreen::Open);
        b.Method("Resume", &SettingsScreen::Resume);
        b.Method("ShowPage", &SettingsScreen::ShowPage);
        b.Method("ToggleSound", &SettingsScreen::ToggleSound);
        b.Method("SoundVolumeDown", &SettingsScreen::SoundVolumeDown);
        b.Method("SoundVolumeUp", &SettingsScreen::SoundVolumeUp);
        b.Method("AmbienceVolumeDown", &SettingsScreen::AmbienceVolumeDown);
        b.Method("AmbienceVolumeUp", &SettingsScreen::AmbienceVolumeUp);
        b.Method("ToggleHaptics", &SettingsScreen::ToggleHaptics);
        b.Method("ToggleHints", &SettingsScreen::ToggleHints);
        b.Method("ToggleFullscreen", &SettingsScreen::ToggleFullscreen);
        b.Method("ExportSave", &SettingsScreen::ExportSave);
        b.Method("ImportSave", &SettingsScreen::ImportSave);
        b.Method("Quit", &SettingsScreen::Quit);
    }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    /// Opens the screen on its first page (a tap: no focus shown) and pauses the game.
    void Open();
    /// Opens it with the focus on the first control (from a key or a gamepad).
    void OpenFromKeys();
    /// Closes the screen (and the question) and lets time run again.
    void Resume();
    bool IsOpen() const;
    /// Shows page `index` (0: the settings) and marks its tab.
    void ShowPage(int index);
    int Page() const { return page_; }

    void ToggleSound();
    void SoundVolumeDown() { StepVolume(kSoundVolumeKey, -kVolumeStep); }
    void SoundVolumeUp() { StepVolume(kSoundVolumeKey, kVolumeStep); }
    void AmbienceVolumeDown() { StepVolume(kAmbienceVolumeKey, -kVolumeStep); }
    void AmbienceVolumeUp() { StepVolume(kAmbienceVolumeKey, kVolumeStep); }
    void ToggleHaptics();
    void ToggleHints();
    void ToggleFullscreen();
    void ExportSave();
    void ImportSave();
    void Quit();

    /// The stored choices as the screen reads them.
    static bool SoundOn();
    static bool HapticsOn();
    static bool HintsOn();
    /// A stored volume, 0..100.
    static int Volume(const char* key);
    static constexpr const char* kSoundVolumeKey = engine::PreferenceKeys::kSoundVolume;
    static constexpr const char* kAmbienceVolumeKey = engine::PreferenceKeys::kAmbienceVolume;

    /// The outcome line shown now ("" when none).
    const std::string& StatusText() const { return statusText_; }
    /// Places the panel, tabs, pages and rows for the screen as it is now (LateUpdate does it
    /// while open).
    void Arrange();

    /// A row's parts as first read: the layout lays them out left to right, each a row high; a
    /// button pinned at a point is made square, anything else pinned keeps its width, and the
    /// stretched ones share the rest by their span. Read once, as the layout then pins them all.
    struct RowParts {
        struct Part {
            engine::Handle<engine::RectTransform> rt;
            float share = 0;  // 0: fixed
            float width = 0;
            bool square = false;
        };
        engine::Handle<engine::RectTransform> row;
        std::vector<Part> parts;
    };

  private:
    void StepVolume(const char* key, int delta);
    void Refresh();
    void ShowOffered();
    void SetStatus(std::string text);

    int page_ = 0;
    bool paused_ = false;  // this screen paused the game
    std::string statusText_;
    std::vector<RowParts> rowParts_;
};

}  // namespace game
