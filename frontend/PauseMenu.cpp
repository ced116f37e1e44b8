/*
 * Keeps the state of the Escape menu and turns a key press or click into a stored setting and an
 * action for the caller. Items() fixes the order that selection, layout and hit testing share, so
 * an index means the same item in all of them. A click goes from LayOut through ItemAt to
 * ActivateAt, while keys go through Move and Activate. On/off values are read from Settings at the
 * moment of use, so labels need no refresh after a change.
 */
#include "frontend/PauseMenu.h"

#include <algorithm>

#include "engine/platform/Settings.h"

namespace frontend {

using engine::Settings;

bool PauseMenu::SoundOn() {
    // The second argument is the value for a key never stored, so sound starts on. A stored value
    // other than 1 reads as off.
    return Settings::GetInt(kSoundKey, 1) == 1;
}

bool PauseMenu::HapticsOn() {
    // Same reading the haptic pulses use: only 1 is on.
    return Settings::GetInt(kHapticKey, 1) == 1;
}

bool PauseMenu::HintsOn() {
    return Settings::GetInt(kHintsKey, 1) == 1;
}

bool PauseMenu::FullscreenOn() {
    return Settings::GetInt(kFullscreenKey, 0) == 1;
}

void PauseMenu::SetFullscreen(bool on) {
    Settings::SetInt(kFullscreenKey, on ? 1 : 0);
}

void PauseMenu::Open() {
    open_ = true;
    selected_ = 0;
}

const std::vector<PauseMenu::Item>& PauseMenu::Items() {
    static const std::vector<Item> items = {Item::Resume, Item::Sound,      Item::Haptics,
                                            Item::Hints,  Item::Fullscreen, Item::Quit};
    return items;
}

std::string PauseMenu::Label(Item item) {
    auto onOff = [](bool on) { return std::string(on ? "On" : "Off"); };
    switch (item) {
        case Item::Resume:
            return "Resume";
        case Item::Sound:
            return "Sound: " + onOff(SoundOn());
        case Item::Haptics:
            return "Haptic feedback: " + onOff(HapticsOn());
        case Item::Hints:
            return "Hints: " + onOff(HintsOn());
        case Item::Fullscreen:
            return "Fullscreen: " + onOff(FullscreenOn());
        case Item::Quit:
            return "Quit";
    }
    return "";
}

void PauseMenu::Move(int delta) {
    const int n = int(Items().size());
    // C++ keeps the sign of the left operand in %, so n is added before the second %. With six
    // items, going up from 0 gives (-1 % 6 + 6) % 6 = 5, the last item.
    selected_ = ((selected_ + delta) % n + n) % n;
}

PauseMenu::Action PauseMenu::Activate() {
    switch (Items()[size_t(selected_)]) {
        case Item::Resume:
            open_ = false;
            return Action::Resume;
        case Item::Sound:
            Settings::SetInt(kSoundKey, SoundOn() ? 0 : 1);
            return Action::SoundChanged;
        case Item::Haptics:
            Settings::SetInt(kHapticKey, HapticsOn() ? 0 : 1);
            return Action::HapticsChanged;
        case Item::Hints:
            Settings::SetInt(kHintsKey, HintsOn() ? 0 : 1);
            return Action::HintsChanged;
        case Item::Fullscreen:
            SetFullscreen(!FullscreenOn());
            return Action::FullscreenChanged;
        case Item::Quit:
            return Action::Quit;
    }
    return Action::None;
}

PauseMenu::Action PauseMenu::ActivateAt(int index) {
    // ItemAt returns -1 for a miss, so its result can be passed in unchecked; the selection then
    // stays where it was.
    if (index < 0 || index >= int(Items().size())) return Action::None;
    selected_ = index;
    return Activate();
}

PauseMenu::Layout PauseMenu::LayOut(engine::Vec2 screen) {
    Layout l;
    // The tighter side decides, so the panel keeps its proportions: 1920x720 gives min(1.5, 1) =
    // 1. The floor of 0.25 keeps text from vanishing in a tiny window.
    l.scale = std::max(0.25f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
    const float s = l.scale;
    const float itemW = 460 * s, itemH = 60 * s, gap = 14 * s, pad = 28 * s, titleH = 70 * s;
    const float n = float(Items().size());
    const float panelW = itemW + 2 * pad;
    // Six items have five gaps between them. At scale 1 this is 70 + 360 + 70 + 56 = 556.
    const float panelH = titleH + n * itemH + (n - 1) * gap + 2 * pad;
    l.panel = {(screen.x - panelW) * 0.5f, (screen.y - panelH) * 0.5f, panelW, panelH};
    l.title = {l.panel.x + pad, l.panel.y + panelH - pad - titleH, itemW, titleH};
    // With y pointing up, the title's y is its bottom edge; the first item hangs directly from it
    // and later ones step downwards.
    float top = l.title.y;
    for (size_t i = 0; i < Items().size(); ++i) {
        l.items.push_back({l.panel.x + pad, top - itemH, itemW, itemH});
        top -= itemH + gap;
    }
    return l;
}

int PauseMenu::ItemAt(const Layout& layout, engine::Vec2 point) {
    for (size_t i = 0; i < layout.items.size(); ++i)
        if (layout.items[i].Contains(point)) return int(i);
    return -1;
}

}  // namespace frontend
