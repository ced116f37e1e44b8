#include "engine/platform/Haptics.h"

#include <array>
#include <utility>

#include "engine/platform/ProcessState.h"

namespace engine {

namespace {

struct Installed {
    HapticView* view;
    HapticStylePlugin* plugin;
};

Installed& Current() {
    static Installed installed{&Haptics::Headless(), &Haptics::Headless()};
    return installed;
}

}  // namespace

std::optional<int> HapticView::Constant(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 3> kConstants{{
        {"LONG_PRESS", 0},
        {"VIRTUAL_KEY", 1},
        {"KEYBOARD_TAP", 3},
    }};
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
    Current().view = view;
}

void Haptics::SetPlugin(HapticStylePlugin* plugin) {
    Current().plugin = plugin != nullptr ? plugin : &Headless();
}

HeadlessHaptics& Haptics::Headless() {
    static HeadlessHaptics recorder;
    return recorder;
}

void Haptics::ResetForTests() {
    Current() = {&Headless(), &Headless()};
    Headless().Clear();
}

bool HeadlessHaptics::PerformHapticFeedback(int feedbackConstant) {
    calls.Push({"pulse", std::to_string(feedbackConstant)});
    return true;
}

void HeadlessHaptics::Impact(ImpactStyle style) {
    calls.Push({"impact", std::string(Name(style))});
}

void HeadlessHaptics::Notification(NotificationStyle style) {
    calls.Push({"notification", std::string(Name(style))});
}

std::vector<std::string> HeadlessHaptics::Describe() const {
    std::vector<std::string> lines;
    lines.reserve(calls.Size());
    for (const Call& call : calls.Items()) lines.push_back(call.kind + " " + call.value);
    return lines;
}

FM_PROCESS_STATE("engine/platform Haptics", &Haptics::ResetForTests, ProcessState::Order::Engine);

}  // namespace engine
