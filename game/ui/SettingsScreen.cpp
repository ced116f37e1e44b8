/*
 * Runs the settings panel: opening it pauses time, the handlers write to the engine's Settings or
 * call the AppShell, and the layout is worked out from the parent's size and the active rows.
 * Settings hold the toggles and volumes, and Refresh copies them into the labels, on every Update
 * while open, so changes made elsewhere show too. Arrange recomputes the layout on every
 * LateUpdate while open, so a new window size needs no handling of its own. paused_ records that
 * this screen set the pause, and Resume and OnDisable release only that one.
 */
#include "game/ui/SettingsScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/input/Input.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFocus.h"
#include "game/ui/ConfirmDialog.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(SettingsScreen, SettingsScreen::kExecutionOrder);

namespace {

using engine::PreferenceKeys;
using engine::Settings;
using engine::Vec2;

constexpr float kMargin = 24;      // canvas units kept free around the panel
constexpr float kTabHeight = 72;   // a tab's usual height
constexpr float kMinColumn = 560;  // a column narrower than this does not pay off

bool Flag(const char* key) {
    // A missing key counts as on, and a stored value other than 1 as off.
    return Settings::GetInt(key, 1) == 1;
}

std::string OnOff(const char* what, bool on) {
    return std::string(what) + (on ? ": On" : ": Off");
}

void SetText(engine::Handle<engine::Text>& h, const std::string& text) {
    // Refresh comes through here on every frame the screen is open, so an unchanged text is not
    // assigned again.
    if (engine::Text* t = h.Get(); t && t->text != text) t->text = text;
}

// Puts `rt` at (x, y) from its parent's top left (y downwards), `w` x `h` canvas units.
void PlaceTopLeft(engine::RectTransform& rt, float x, float y, float w, float h) {
    // With both anchors on one point sizeDelta is the plain size; y is negated because canvas y
    // grows upwards.
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 1);
    rt.anchoredPosition = Vec2(x, -y);
    rt.sizeDelta = Vec2(w, h);
}

}  // namespace

void SettingsScreen::Awake() {
    if (engine::SceneObject* s = screen.Get()) s->SetActive(false);
}

bool SettingsScreen::IsOpen() const {
    const engine::SceneObject* s = screen.Get();
    return s && s->ActiveInHierarchy();
}

void SettingsScreen::Open() {
    engine::SceneObject* s = screen.Get();
    if (!s) {
        engine::Log::Warning("SettingsScreen " + GetObject().Path() + ": no screen to open");
        return;
    }
    // Calling Open on an open screen keeps the current page and status.
    if (!IsOpen()) {
        s->SetActive(true);
        SetStatus("");
        ShowPage(0);
    }
    // A pause already set by something else is not claimed, so closing this screen does not end
    // it.
    if (!engine::Time::Paused()) {
        engine::Time::SetPaused(true);
        paused_ = true;
    }
    // Must come before Arrange, which makes room only for rows that are switched on.
    ShowOffered();
    Refresh();
    Arrange();
    engine::UiFocus::Of(GetScene()).Clear();
}

void SettingsScreen::OpenFromKeys() {
    Open();
    // Open clears the focus, so the first control can be focused only afterwards.
    if (IsOpen()) engine::UiFocus::Of(GetScene()).Set(firstControl.Get());
}

void SettingsScreen::Resume() {
    if (ConfirmDialog* q = question.Get()) q->Close();
    if (engine::SceneObject* s = screen.Get()) s->SetActive(false);
    if (paused_) engine::Time::SetPaused(false);
    paused_ = false;
}

void SettingsScreen::OnDisable() {
    // A scene unloading (a restart, an import) takes the screen with it: time runs again.
    if (paused_) engine::Time::SetPaused(false);
    paused_ = false;
}

void SettingsScreen::Update() {
    using engine::Input;
    // Without the test of Back's result, the press that closes the screen would then find it
    // closed and open it again.
    if (Input::GetKeyDown(Input::kEscapeKey)) {
        // A question open (or this screen, whose shade resumes) is cancelled first.
        if (!engine::UiFocus::Of(GetScene()).Back() && !IsOpen()) OpenFromKeys();
    }
    if (Input::GetKeyDown(Input::kStartButton)) {
        if (IsOpen())
            Resume();
        else
            OpenFromKeys();
    }
    if (std::string outcome = engine::AppShell::Current().TakeOutcome(); !outcome.empty())
        SetStatus(std::move(outcome));
    if (IsOpen()) Refresh();
}

void SettingsScreen::LateUpdate() {
    if (IsOpen()) Arrange();
}

void SettingsScreen::ShowPage(int index) {
    if (pages.empty()) return;
    page_ = std::clamp(index, 0, int(pages.size()) - 1);
    for (size_t i = 0; i < pages.size(); ++i)
        if (engine::RectTransform* p = pages[i].Get()) p->GetObject().SetActive(int(i) == page_);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::RectTransform* t = tabs[i].Get())
            if (auto* image = t->GetComponent<engine::Image>())
                image->color.a = int(i) == page_ ? 1.0f : 0.45f;
}

bool SettingsScreen::SoundOn() {
    return Flag(PreferenceKeys::kSound);
}
bool SettingsScreen::HapticsOn() {
    return Flag(PreferenceKeys::kHaptic);  // the pulses read it the same way: only 1 is on
}
bool SettingsScreen::HintsOn() {
    return Flag(PreferenceKeys::kHints);
}

int SettingsScreen::Volume(const char* key) {
    // A missing volume counts as full; a stored value out of range is clamped on reading but not
    // rewritten.
    return std::clamp(Settings::GetInt(key, PreferenceKeys::kVolumeMax), 0,
                      PreferenceKeys::kVolumeMax);
}

void SettingsScreen::ToggleSound() {
    Settings::SetInt(PreferenceKeys::kSound, SoundOn() ? 0 : 1);
    engine::AudioSettings::Apply();
    Refresh();
}

// Only the sign of `delta` matters. With a step of 10, going down from 35 gives 44 / 10 - 1 = 3,
// so 30, and 40 gives 49 / 10 - 1 = 3 as well; without rounding up first, 35 would skip to 20.
void SettingsScreen::StepVolume(const char* key, int delta) {
    const int now = Volume(key);
    // Steps land on the step's multiples, so a stored 35 goes to 40 or 30.
    int next = delta > 0 ? (now / kVolumeStep + 1) * kVolumeStep
                         : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
    next = std::clamp(next, 0, PreferenceKeys::kVolumeMax);
    // Volume never returns -1, so a missing key gets written, as does a stored value that had to
    // be clamped. Otherwise a press at either end of the range writes nothing.
    if (next != now || Settings::GetInt(key, -1) != now) Settings::SetInt(key, next);
    engine::AudioSettings::Apply();
    Refresh();
}

void SettingsScreen::ToggleHaptics() {
    Settings::SetInt(PreferenceKeys::kHaptic, HapticsOn() ? 0 : 1);
    Refresh();
}

void SettingsScreen::ToggleHints() {
    Settings::SetInt(PreferenceKeys::kHints, HintsOn() ? 0 : 1);  // the guidance reads it
    Refresh();
}

void SettingsScreen::ToggleFullscreen() {
    engine::AppShell& shell = engine::AppShell::Current();
    if (!shell.Offered().fullscreen) return;
    const bool on = !shell.Fullscreen();
    shell.SetFullscreen(on);
    // The shell is asked again after the switch, so the stored value is the state it reports and
    // not the one requested.
    Settings::SetInt(PreferenceKeys::kFullscreen, shell.Fullscreen() ? 1 : 0);
    Refresh();
}

void SettingsScreen::ExportSave() {
    engine::AppShell& shell = engine::AppShell::Current();
    if (!shell.Offered().saveTransfer) return;
    SetStatus("Exporting…");
    shell.ExportSave();
}

void SettingsScreen::ImportSave() {
    engine::AppShell& shell = engine::AppShell::Current();
    if (!shell.Offered().saveTransfer) return;
    SetStatus("Choose a .frostmine file to import");
    shell.ImportSave();
}

void SettingsScreen::Quit() {
    engine::AppShell& shell = engine::AppShell::Current();
    if (shell.Offered().quit) shell.Quit();
}

void SettingsScreen::SetStatus(std::string text) {
    statusText_ = std::move(text);
    SetText(status, statusText_);
}

void SettingsScreen::ShowOffered() {
    const engine::AppShell::Offers offers = engine::AppShell::Current().Offered();
    auto show = [](engine::Handle<engine::SceneObject>& h, bool on) {
        if (engine::SceneObject* o = h.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
    };
    show(fullscreenRow, offers.fullscreen);
    show(exportRow, offers.saveTransfer);
    show(importRow, offers.saveTransfer);
    show(quitRow, offers.quit);
}

void SettingsScreen::Refresh() {
    SetText(soundLabel, OnOff("Sound", SoundOn()));
    SetText(hapticsLabel, OnOff("Haptic feedback", HapticsOn()));
    SetText(hintsLabel, OnOff("Hints", HintsOn()));
    SetText(fullscreenLabel, OnOff("Fullscreen", engine::AppShell::Current().Fullscreen()));
    auto volume = [](const char* key, engine::Handle<engine::Text>& value,
                     engine::Handle<engine::RectTransform>& fill) {
        const int v = Volume(key);
        SetText(value, std::to_string(v));
        if (engine::RectTransform* f = fill.Get()) {
            const float x = float(v) / float(PreferenceKeys::kVolumeMax);
            if (f->anchorMax.x != x) f->anchorMax = Vec2(x, f->anchorMax.y);
        }
    };
    volume(kSoundVolumeKey, soundVolumeValue, soundVolumeFill);
    volume(kAmbienceVolumeKey, ambienceVolumeValue, ambienceVolumeFill);
}

namespace {

// Places a row's active children from left to right: those with a share divide what the fixed
// widths and gaps leave over.
void ArrangeRow(SettingsScreen::RowParts& row, float width, float height, float gap) {
    engine::RectTransform* rt = row.row.Get();
    if (!rt) return;
    // The parts are read from the children once and kept, because the placing below overwrites the
    // anchors and widths they come from; a second reading would find no spans and lose the shares.
    if (row.parts.empty()) {
        for (engine::Transform* child : rt->GetTransform().Children()) {
            auto* c = child->GetObject().GetComponent<engine::RectTransform>();
            if (!c) continue;
            SettingsScreen::RowParts::Part p;
            p.rt = c;
            // A child stretched over part of the row takes that span as its share. One without a
            // span keeps its width, unless it is selectable: then it is as wide as the row is
            // high.
            const float span = c->anchorMax.x - c->anchorMin.x;
            p.share = span > 0 ? span : 0;
            p.width = c->sizeDelta.x;
            p.square = span <= 0 && c->GetComponent<engine::Selectable>() != nullptr;
            row.parts.push_back(p);
        }
    }
    float fixed = 0, shares = 0;
    int shown = 0;
    for (const auto& p : row.parts) {
        const engine::RectTransform* c = p.rt.Get();
        if (!c || !c->GetObject().ActiveSelf()) continue;
        ++shown;
        if (p.share > 0)
            shares += p.share;
        else
            fixed += p.square ? height : p.width;
    }
    // In a row 600 wide with one shared child, one square of 80 and a gap of 10, 510 is left.
    // Shares are divided by their sum, so the lone child gets all 510 whatever its span was.
    const float free = std::max(0.0f, width - fixed - gap * float(std::max(shown - 1, 0)));
    float x = 0;
    for (const auto& p : row.parts) {
        engine::RectTransform* c = p.rt.Get();
        if (!c || !c->GetObject().ActiveSelf()) continue;
        const float w =
            p.share > 0 ? free * p.share / std::max(shares, 1e-6f) : (p.square ? height : p.width);
        c->anchorMin = Vec2(0, 0);
        c->anchorMax = Vec2(0, 1);
        c->pivot = Vec2(0, 0.5f);
        c->anchoredPosition = Vec2(x, 0);
        c->sizeDelta = Vec2(w, 0);
        x += w + gap;
    }
}

}  // namespace

void SettingsScreen::Arrange() {
    engine::RectTransform* p = panel.Get();
    engine::Canvas* canvas = p ? p->GetCanvas() : nullptr;
    const engine::Transform* parent = p ? p->GetTransform().Parent() : nullptr;
    const auto* frame =
        parent ? parent->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!p || !canvas || !frame) return;
    const Vec2 room = frame->RectSize() - Vec2(2 * kMargin);
    // A finger in canvas units; every size grows with it where the screen's pixels are small.
    const float finger = kTouchPoints * engine::Screen::PointScale() / canvas->ScaleFactor();
    // A finger of 1.5 row heights gives a unit of 1.5; one smaller than a row leaves it at 1, so
    // nothing shrinks here.
    const float unit = std::max(1.0f, finger / kRowHeight);
    const float gap = kGap * unit, pad = kPadding * unit;
    const float tabH = std::max(kTabHeight * unit, finger), statusH = kStatusHeight * unit;
    float rowH = kRowHeight * unit;

    std::vector<engine::RectTransform*> shown;
    for (auto& r : rows)
        if (engine::RectTransform* rt = r.Get(); rt && rt->GetObject().ActiveSelf())
            shown.push_back(rt);
    // Counting at least one row keeps the page height from coming out as minus one gap when no row
    // is active.
    const int n = std::max(int(shown.size()), 1);
    const float heightForRows = room.y - 2 * pad - tabH - 2 * gap - statusH;
    auto columnWidth = [&](int cols) {
        return std::min(kRowWidth * unit, (room.x - 2 * pad - gap * float(cols - 1)) / float(cols));
    };
    // Rounds up: 7 rows in 2 columns make 4 a column. At 60 high with gaps of 10 those are 4 * 70
    // - 10 = 270 tall.
    auto perColumn = [&](int cols) { return (n + cols - 1) / cols; };
    auto tall = [&](int cols, float h) { return float(perColumn(cols)) * (h + gap) - gap; };
    int cols = 1;
    // Columns are added only while the rows do not fit and the next width is still worth it. With
    // 1200 across, pad 20 and gap 10, and before the kRowWidth cap, two columns get 575 each and
    // pass, while three would get 380 and do not.
    while (cols < 3 && tall(cols, rowH) > heightForRows && columnWidth(cols + 1) >= kMinColumn)
        ++cols;
    // Solves tall() for the row height: 4 rows in 250 with gaps of 10 give 260 / 4 - 10 = 55, and
    // 4 * 55 + 3 * 10 is 250 again.
    if (tall(cols, rowH) > heightForRows)  // still too tall: rows as low as a finger allows
        rowH = std::max(finger, (heightForRows + gap) / float(perColumn(cols)) - gap);
    const float colW = columnWidth(cols);
    const int per = perColumn(cols);
    const float pageW = float(cols) * colW + float(cols - 1) * gap;
    const float pageH = tall(cols, rowH);
    const float panelW = pageW + 2 * pad;
    const float panelH = 2 * pad + tabH + 2 * gap + pageH + statusH;
    p->anchorMin = p->anchorMax = p->pivot = Vec2(0.5f);
    p->anchoredPosition = Vec2(0);
    p->sizeDelta = Vec2(panelW, panelH);

    const int tabCount = std::max(int(tabs.size()), 1);
    const float tabW = (pageW - gap * float(tabCount - 1)) / float(tabCount);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::RectTransform* t = tabs[i].Get())
            PlaceTopLeft(*t, pad + float(i) * (tabW + gap), pad, tabW, tabH);
    for (auto& page : pages)
        if (engine::RectTransform* pg = page.Get())
            PlaceTopLeft(*pg, pad, pad + tabH + gap, pageW, pageH);
    if (engine::Text* s = status.Get())
        if (auto* rt = s->GetComponent<engine::RectTransform>())
            PlaceTopLeft(*rt, pad, pad + tabH + 2 * gap + pageH, pageW, statusH);

    std::vector<RowParts>& parts = rowParts_;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Columns fill from top to bottom: with 4 rows a column, index 5 lands in column 1 at row
        // 1.
        const int col = int(i) / per, r = int(i) % per;
        PlaceTopLeft(*shown[i], float(col) * (colW + gap), float(r) * (rowH + gap), colW, rowH);
        // The kept parts are matched by element and not by index, since indices in `shown` shift
        // when a row is switched off.
        auto it = std::find_if(parts.begin(), parts.end(),
                               [&](const RowParts& s) { return s.row.Get() == shown[i]; });
        if (it == parts.end()) {
            parts.push_back({shown[i], {}});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = parts.end() - 1;
        }
        ArrangeRow(*it, colW, rowH, gap);
    }
}

}  // namespace game
