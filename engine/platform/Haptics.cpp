/*
 * Keeps the view and the plug-in that haptic calls go to, in a slot belonging to the context in
 * use. Both pointers start at one recorder inside that slot, so pulses and styled feedback land in
 * a single list in call order. Installing another view or plug-in only swaps a pointer, and
 * resetting points both back at the recorder and empties it.
 */
#include "engine/platform/Haptics.h"

#include <array>
#include <utility>

#include "engine/platform/Context.h"

namespace engine {

namespace {

// `view` may be null, while `plugin` may not, because Plugin() dereferences it unchecked.
struct Installed {
    HeadlessHaptics headless;
    HapticView* view = &headless;
    HapticStylePlugin* plugin = &headless;

    Installed() = default;
    Installed(const Installed&) = delete;  // the pointers are to its own recorder
    Installed& operator=(const Installed&) = delete;
};

// The recorder stays where it is: a caller that installed it, or reads it back, keeps it.
void Restart(Installed& installed) {
    installed.view = &installed.headless;
    installed.plugin = &installed.headless;
    installed.headless.Clear();
}

// constinit guarantees static initialization, so the slot does not depend on the order in which
// other files' globals are built.
constinit ContextSlot<Installed> installed{"engine/platform Haptics", Context::Order::Engine,
                                           &Restart};
FM_CONTEXT_SLOT(installed);

Installed& Current() {
    return *installed;
}

}  // namespace

std::optional<int> HapticView::Constant(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 3> kConstants{{
        {"LONG_PRESS", 0},
        {"VIRTUAL_KEY", 1},
        {"KEYBOARD_TAP", 3},
    }};
    // The match is exact, case included: "KEYBOARD_TAP" gives 3 and "keyboard_tap" gives nullopt.
    for (const auto& [constantName, value] : kConstants)
        if (constantName == name) return value;
    return std::nullopt;
}

std::string_view HapticStylePlugin::Name(ImpactStyle style) {
    switch (style) {
        case ImpactStyle::Light:
            return "Light";
        case ImpactStyle::Medium:
            return "Medium";
        case ImpactStyle::Heavy:
            return "Heavy";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Light";
}

std::string_view HapticStylePlugin::Name(NotificationStyle style) {
    switch (style) {
        case NotificationStyle::Success:
            return "Success";
        case NotificationStyle::Warning:
            return "Warning";
        case NotificationStyle::Error:
            return "Error";
    }
    return "Success";
}

HapticView* Haptics::View() {
    return Current().view;
}

HapticStylePlugin& Haptics::Plugin() {
    return *Current().plugin;
}

void Haptics::SetView(HapticView* view) {
    // Only the pointer is kept, so the view must outlive its installation. Null is stored as it
    // is, and callers of View() have to test for it.
    Current().view = view;
}

void Haptics::SetPlugin(HapticStylePlugin* plugin) {
    // Null is swapped for the recorder here, which is what lets Plugin() return a reference.
    Current().plugin = plugin != nullptr ? plugin : &Headless();
}

HeadlessHaptics& Haptics::Headless() {
    return Current().headless;
}

void Haptics::ResetForTests() {
    installed.ResetCurrent();
}

bool HeadlessHaptics::PerformHapticFeedback(int feedbackConstant) {
    // The number is kept as decimal text, so constant 3 is recorded as "pulse" with "3".
    calls.Push({"pulse", std::to_string(feedbackConstant)});
    return true;
}

void HeadlessHaptics::Impact(ImpactStyle style) {
    // The enum type picks the Name overload, so impact and notification names cannot be mixed up.
    calls.Push({"impact", std::string(Name(style))});
}

void HeadlessHaptics::Notification(NotificationStyle style) {
    calls.Push({"notification", std::string(Name(style))});
}

std::vector<std::string> HeadlessHaptics::Describe() const {
    std::vector<std::string> lines;
    lines.reserve(calls.Size());
    // Impact(Heavy) followed by a pulse of 0 reads "impact Heavy", then "pulse 0".
    for (const Call& call : calls.Items()) lines.push_back(call.kind + " " + call.value);
    return lines;
}

}  // namespace engine
