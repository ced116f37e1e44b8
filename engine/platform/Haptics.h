// Haptics: the two haptic interfaces the game plays through at once: short system pulses on the
// platform's view, and a style plug-in with impact and notification styles. The pair installed in
// the context in use defaults to that context's headless recorder, which tests read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RecentList.h"

namespace engine {

/// The platform view that can give short system haptic pulses.
class HapticView {
  public:
    virtual ~HapticView() = default;
    /// Plays the platform pulse `feedbackConstant`; false when the platform refused it.
    virtual bool PerformHapticFeedback(int feedbackConstant) = 0;
    /// The platform's value for a named pulse ("LONG_PRESS" 0, "VIRTUAL_KEY" 1,
    /// "KEYBOARD_TAP" 3); nullopt for a name it does not have.
    static std::optional<int> Constant(std::string_view name);
};

/// The style plug-in: named impact and notification feedback.
class HapticStylePlugin {
  public:
    enum class ImpactStyle { Light, Medium, Heavy };
    enum class NotificationStyle { Success, Warning, Error };

    virtual ~HapticStylePlugin() = default;
    /// Plays an impact of the given strength.
    virtual void Impact(ImpactStyle style) = 0;
    /// Plays a notification pattern.
    virtual void Notification(NotificationStyle style) = 0;

    /// "Light", "Medium" or "Heavy".
    static std::string_view Name(ImpactStyle style);
    /// "Success", "Warning" or "Error".
    static std::string_view Name(NotificationStyle style);
};

class HeadlessHaptics;

/// The haptics platform installed in the context in use.
class Haptics {
  public:
    /// The installed view; nullptr when the platform has none (then no pulses are played).
    static HapticView* View();
    /// The installed plug-in, never missing.
    static HapticStylePlugin& Plugin();
    /// Installs `view` (not owned); nullptr means the platform has no view.
    static void SetView(HapticView* view);
    /// Installs `plugin` (not owned); nullptr means Headless().
    static void SetPlugin(HapticStylePlugin* plugin);
    /// The recorder used by default for both.
    static HeadlessHaptics& Headless();
    /// Back to Headless() for both, with its record emptied.
    static void ResetForTests();
};

/// Feels nothing; records the newest kKeptCalls calls in order. Pulses succeed.
class HeadlessHaptics : public HapticView, public HapticStylePlugin {
  public:
    /// Calls kept: a long run pulses without end, and only the newest are worth reading.
    static constexpr size_t kKeptCalls = 10000;

    struct Call {
        std::string kind;   // "pulse", "impact" or "notification"
        std::string value;  // the pulse constant as a number, or the style name
        bool operator==(const Call&) const = default;
    };

    /// Records {"pulse", constant} and returns true.
    bool PerformHapticFeedback(int feedbackConstant) override;
    /// Records {"impact", style name}.
    void Impact(ImpactStyle style) override;
    /// Records {"notification", style name}.
    void Notification(NotificationStyle style) override;

    /// The calls kept, oldest first.
    std::vector<Call> Calls() const { return calls.Items(); }
    /// The calls as "kind value" lines, e.g. "pulse 1", "impact Medium" (for the state summary).
    std::vector<std::string> Describe() const;
    /// Calls let go to keep within kKeptCalls.
    uint64_t Dropped() const { return calls.Dropped(); }
    /// Forgets the calls.
    void Clear() { calls.Clear(); }

  private:
    RecentList<Call> calls{kKeptCalls};
};

}  // namespace engine
