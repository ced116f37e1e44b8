/*
 * Takes waiting texts from the Notices queue, gives each a free line and draws them as one stack.
 * LateUpdate depends on its order: hold everything while a panel is open, drop expired notices,
 * take new ones into the freed lines, then lay out the stack. slots_ keeps text and birth time by
 * line index, while order_ lists those indices in stacking order, so a line's position follows
 * order_ and not its index. A preview bypasses the queue and goes straight to Layout.
 */
#include "game/ui/NoticeBoard.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Font.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/ClearZones.h"
#include "game/ui/Notices.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(NoticeBoard, NoticeBoard::kExecutionOrder);

namespace {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Blocked(const Rect& r, const std::vector<Rect>& blocked) {
    return std::any_of(blocked.begin(), blocked.end(),
                       [&](const Rect& b) { return Overlap(r, b); });
}

engine::Text* TextOf(engine::RectTransform& line) {
    engine::Transform* t = line.GetTransform().Find("Text");
    return t ? t->GetObject().GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void NoticeBoard::Start() {
    slots_.assign(lines.size(), Line{});
    for (const auto& h : lines)
        if (engine::RectTransform* rt = h.Get()) rt->GetObject().SetActive(false);
}

// The real notices keep their slots and birth times during a preview and their clocks run on, so
// some may expire on the first frame after it ends.
void NoticeBoard::Preview(std::vector<std::string> texts, bool atBottom) {
    atBottom_ = atBottom;
    if (texts.empty())
        preview_.reset();
    else
        preview_ = std::move(texts);
}

bool NoticeBoard::HeldBack() {
    const engine::Canvas* own = GetComponentInParent<engine::Canvas>();
    if (!own) return false;
    if (!panelsFound_) {  // the panels come with the level; look once
        panelsFound_ = true;
        for (engine::Canvas* c : GetScene().FindObjectsOfType<engine::Canvas>(true))
            if (c != own && c->IsRootCanvas() && c->sortingOrder > own->sortingOrder &&
                c->GetObject().GetComponentInChildren<engine::Selectable>(true))
                panels_.push_back(c);
    }
    for (const auto& h : panels_)
        if (const engine::Canvas* c = h.Get();
            c && c->IsEnabled() && c->GetObject().ActiveInHierarchy())
            return true;
    return false;
}

void NoticeBoard::TakeNotices(double now) {
    for (;;) {
        // The free line is found before Take, because Take removes the text from the queue and a
        // notice without a line would be lost.
        size_t free = 0;
        while (free < slots_.size() && (slots_[free].used || !lines[free].Get())) ++free;
        if (free == slots_.size()) return;  // every line in use: the rest wait their turn
        std::optional<std::string> text = Notices::Take();
        if (!text) return;
        // Said again while on the screen: that one starts its time again, fully shown.
        auto same = std::find_if(order_.begin(), order_.end(),
                                 [&](size_t k) { return slots_[k].text == *text; });
        if (same != order_.end()) {
            // Backdating the birth by the fade-in time gives an alpha of 1 at once instead of a
            // drop to 0. The notice keeps its position in order_ and is not marked shown a second
            // time.
            slots_[*same].born = now - kFadeInSeconds;
            continue;
        }
        slots_[free] = {*text, now, true};
        order_.push_back(free);
        Notices::MarkShown(*text, now);
    }
}

float NoticeBoard::WidthFor(const std::string& text, engine::RectTransform& line) const {
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    // A canvas 1000 wide with a margin of 24 allows min(1200, 952) = 952; on a very narrow one the
    // outer max still leaves room for both paddings.
    const float widest = std::max(
        2 * padding, std::min(maxWidth, (canvas ? canvas->Size().x : maxWidth) - 2 * margin));
    const engine::Text* t = TextOf(line);
    const std::shared_ptr<engine::Font> font = t ? t->ResolvedFont() : nullptr;
    if (!font) return widest;
    const int size = t->resizeTextForBestFit ? t->resizeTextMaxSize : t->fontSize;
    return std::min(widest, font->MeasureWidth(text, float(size)) + 2 * padding);
}

Rect NoticeBoard::PlaceOf(size_t k, size_t n, float width, bool atBottom) const {
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const Rect screen = canvas ? canvas->ScreenRect() : Rect{};
    const engine::RectTransform* first = lines.empty() ? nullptr : lines[0].Get();
    const float h = first ? first->sizeDelta.y : 60.0f;
    // `k` counts from the top in both stacks, so at the bottom the last line is nearest the edge.
    // With n = 3, h = 60, gap = 10 and bottom = 260 the lines stand 400, 330 and 260 units up.
    const float fromEdge =
        atBottom ? bottom + float(n - 1 - k) * (h + gap) : top + float(k) * (h + gap);
    // y is the rectangle's lower edge and grows upwards, so measured from the top the line's own
    // height comes off as well.
    const float y =
        atBottom ? screen.y + fromEdge * scale : screen.y + screen.height - (fromEdge + h) * scale;
    return {screen.x + (screen.width - width * scale) * 0.5f, y, width * scale, h * scale};
}

void NoticeBoard::CollectBlocked() {
    blocked_.clear();
    for (const auto& h : keepClear)
        if (const engine::RectTransform* rt = h.Get(); rt && rt->GetObject().ActiveInHierarchy())
            blocked_.push_back(rt->ScreenRect());
    const ClearZones& zones = ClearZones::Read(GetScene());
    for (const std::optional<Rect>* r : {&zones.target, &zones.button, &zones.player})
        if (*r) blocked_.push_back(**r);
}

void NoticeBoard::Layout(double now) {
    // What goes on which line, in stacking order.
    std::vector<std::pair<size_t, const std::string*>>& shown = shown_;
    // The pointers lead into preview_ or slots_, so the list is valid within this call only and is
    // rebuilt by the next.
    shown.clear();
    if (preview_) {
        for (size_t k = 0; k < preview_->size() && k < lines.size(); ++k)
            if (lines[k].Get()) shown.emplace_back(k, &(*preview_)[k]);
    } else {
        for (size_t k : order_) shown.emplace_back(k, &slots_[k].text);
    }
    // This comes before the early return so that the line of the last expired notice is switched
    // off too.
    for (size_t i = 0; i < lines.size(); ++i) {
        engine::RectTransform* rt = lines[i].Get();
        const bool inUse =
            std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == i; });
        if (rt && !inUse && rt->GetObject().ActiveSelf()) rt->GetObject().SetActive(false);
    }
    if (shown.empty()) return;

    const size_t n = shown.size();
    std::vector<float>& widths = widths_;
    widths.clear();
    for (const auto& [slot, text] : shown) widths.push_back(WidthFor(*text, *lines[slot].Get()));
    CollectBlocked();
    auto coveredAt = [&](bool atBottom) {
        int covered = 0;
        for (size_t k = 0; k < n; ++k)
            covered += Blocked(PlaceOf(k, n, widths[k], atBottom), blocked_);
        return covered;
    };
    // The stack moves only when the other place leaves more of it clear, so a target passing
    // by does not make it jump to and fro.
    if (!preview_) {
        const int here = coveredAt(atBottom_);
        // A tie keeps the stack where it is: with 2 lines covered here it moves for 1 covered
        // there, but not for 2. In a preview the side is the caller's choice.
        if (here > 0 && coveredAt(!atBottom_) < here) atBottom_ = !atBottom_;
    }

    for (size_t k = 0; k < n; ++k) {
        const auto [slot, text] = shown[k];
        engine::RectTransform* rt = lines[slot].Get();
        engine::SceneObject& o = rt->GetObject();
        const float h = rt->sizeDelta.y;
        const float edge = atBottom_ ? 0.0f : 1.0f;
        rt->anchorMin = rt->anchorMax = engine::Vec2(0.5f, edge);
        rt->pivot = engine::Vec2(0.5f, edge);
        // These are PlaceOf's offsets in canvas units. The two must change together, or the cover
        // test would measure a different spot from the one drawn.
        rt->anchoredPosition = atBottom_ ? engine::Vec2(0, bottom + float(n - 1 - k) * (h + gap))
                                         : engine::Vec2(0, -(top + float(k) * (h + gap)));
        rt->sizeDelta.x = widths[k];
        if (engine::Text* t = TextOf(*rt)) {
            if (t->text != *text) t->text = *text;
            if (auto* trt = t->GetComponent<engine::RectTransform>())
                trt->sizeDelta.x = -2 * padding;
        }
        // Never over the target or a kept element: a line with no room in either place is not
        // drawn until there is (a tall panel open, a target close to the camera).
        const bool show = preview_ || !Blocked(PlaceOf(k, n, widths[k], atBottom_), blocked_);
        if (o.ActiveSelf() != show) o.SetActive(show);
        float alpha = 1;
        if (!preview_) {
            const float age = float(now - slots_[slot].born);
            // With 0.25 s to fade in, 6 s to stay and 1 s to fade out, an age of 0.1 gives 0.4,
            // 6.25 gives 0.75 and 7 gives 0, the age at which LateUpdate drops the notice.
            alpha = std::min(1.0f, age / kFadeInSeconds);
            if (age > seconds) alpha = std::max(0.0f, 1.0f - (age - seconds) / fadeSeconds);
        }
        o.GetComponentsInChildren<engine::Graphic>(graphics_, true);
        for (engine::Graphic* g : graphics_) g->SetAlpha(alpha);
    }
}

void NoticeBoard::LateUpdate() {
    const double now = engine::Time::UnscaledNow();
    // lastNow_ starts at -1, so the first frame counts no time. It is updated before the held-back
    // return, so each held frame adds just its own length to the birth times.
    const double elapsed = lastNow_ < 0 ? 0 : now - lastNow_;
    lastNow_ = now;
    if (slots_.size() != lines.size()) slots_.resize(lines.size());
    if (!preview_ && HeldBack()) {
        for (size_t k : order_) slots_[k].born += elapsed;  // the clocks stop while held
        for (const auto& h : lines)
            if (engine::RectTransform* rt = h.Get(); rt && rt->GetObject().ActiveSelf())
                rt->GetObject().SetActive(false);
        return;
    }
    if (!preview_) {
        // Expired notices go before TakeNotices runs, so a waiting one can have the line in the
        // same frame. A line whose element is gone gives up its notice too.
        std::erase_if(order_, [&](size_t k) {
            Line& l = slots_[k];
            if (now - l.born < seconds + fadeSeconds && lines[k].Get()) return false;
            l.used = false;
            return true;
        });
        TakeNotices(now);
    }
    Layout(now);
}

// Reads the elements as Layout left them, so a notice whose line was switched off for lack of room
// is not listed.
std::vector<NoticeBoard::Shown> NoticeBoard::ShownLines() const {
    std::vector<Shown> out;
    auto add = [&](size_t slot, const std::string& text) {
        const engine::RectTransform* rt = slot < lines.size() ? lines[slot].Get() : nullptr;
        if (!rt || !rt->GetObject().ActiveInHierarchy()) return;
        const engine::Graphic* g = rt->GetObject().GetComponent<engine::Graphic>();
        out.push_back({text, rt->ScreenRect(), g ? g->Alpha() : 1.0f});
    };
    if (preview_) {
        for (size_t k = 0; k < preview_->size(); ++k) add(k, (*preview_)[k]);
    } else {
        for (size_t k : order_) add(k, slots_[k].text);
    }
    return out;
}

}  // namespace game
