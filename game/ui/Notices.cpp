#include "game/ui/Notices.h"

#include <algorithm>
#include <deque>

#include "engine/platform/Context.h"
#include "engine/platform/RecentList.h"

namespace game {

namespace {

struct NoticeState {
    std::deque<std::string> waiting;
    engine::RecentList<Notices::Entry> shown{Notices::kKeptShown};
    std::vector<std::string> raised;  // topics told and not yet settled
};

// What the player has not yet been told outlives the scene that raised it: it is the run's.
constinit engine::ContextSlot<NoticeState> state{"game/ui Notices", engine::Context::Order::Above};
FM_CONTEXT_SLOT(state);

NoticeState& State() {
    return *state;
}

// At most kMaxLength bytes, never cutting a character in two.
std::string Cut(std::string_view text) {
    if (text.size() <= Notices::kMaxLength) return std::string(text);
    size_t end = Notices::kMaxLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

}  // namespace

void Notices::Show(std::string_view text) {
    if (text.empty()) return;
    NoticeState& s = State();
    std::string line = Cut(text);
    if (std::find(s.waiting.begin(), s.waiting.end(), line) != s.waiting.end()) return;
    if (s.waiting.size() >= kMaxWaiting) s.waiting.pop_front();
    s.waiting.push_back(std::move(line));
}

void Notices::ShowOnce(std::string_view topic, std::string_view text) {
    NoticeState& s = State();
    if (std::find(s.raised.begin(), s.raised.end(), topic) != s.raised.end()) return;
    s.raised.emplace_back(topic);
    Show(text);
}

void Notices::Settle(std::string_view topic) {
    std::vector<std::string>& raised = State().raised;
    if (raised.empty()) return;  // the usual case: a save that went through, nothing to look up
    std::erase(raised, topic);
}

std::optional<std::string> Notices::Take() {
    NoticeState& s = State();
    if (s.waiting.empty()) return std::nullopt;
    std::string text = std::move(s.waiting.front());
    s.waiting.pop_front();
    return text;
}

void Notices::MarkShown(const std::string& text, double time) {
    State().shown.Push({text, time});
}

std::vector<Notices::Entry> Notices::All() {
    const NoticeState& s = State();
    std::vector<Entry> out = s.shown.Items();
    for (const std::string& text : s.waiting) out.push_back({text, std::nullopt});
    return out;
}

std::vector<std::string> Notices::Waiting() {
    const NoticeState& s = State();
    return {s.waiting.begin(), s.waiting.end()};
}

void Notices::ResetForTests() {
    state.ResetCurrent();
}

}  // namespace game
