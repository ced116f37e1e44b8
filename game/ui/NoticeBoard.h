// NoticeBoard: shows the player's notices (Notices) on the level's screen, one short line each
// on a dark pill, sized to its text. Up to as many as it has lines are shown at once, stacked
// oldest first; the rest wait their turn. Each stays `seconds`, then fades over `fadeSeconds`
// (unscaled time, so a paused or slowed game still clears them); the same text again renews
// the one shown.
//
// The stack stands under the toggles at the top of the screen, or over the hint line at the
// bottom when it would cover the guidance target (the ring on the target, the ring around a
// purchase button), the player or an element of `keepClear` (dashboard, open panels, the hint
// line, the banner); it stays where it went until that place is covered in turn. While a panel with
// buttons is open over the level's screen (the upgrade panel) the notices are kept back, their
// clocks stopped.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Canvas;
class Graphic;
}  // namespace engine

namespace game {

class NoticeBoard : public engine::Component {
  public:
    /// After the guide has placed its marker this frame, before the world labels keep clear of
    /// the notices.
    static constexpr int kExecutionOrder = -420;
    /// Seconds a new notice takes to fade in.
    static constexpr float kFadeInSeconds = 0.25f;

    /// The line slots: each a picture with a child "Text".
    std::vector<engine::Handle<engine::RectTransform>> lines;
    /// Elements a notice never covers (when shown).
    std::vector<engine::Handle<engine::RectTransform>> keepClear;
    float seconds = 6;
    float fadeSeconds = 1;
    /// Canvas units from the top of the screen to the first line's top.
    float top = 216;
    /// Canvas units from the bottom of the screen to the lowest line's bottom.
    float bottom = 260;
    float gap = 10;
    /// Widest a line may be (canvas units); never wider than the screen less `margin` a side.
    float maxWidth = 1200;
    float margin = 24;
    /// Room between the text and the pill's sides.
    float padding = 28;

    template <class B>
    static void Reflect(B& b) {
        b.Field("lines", &NoticeBoard::lines);
        b.Field("keepClear", &NoticeBoard::keepClear);
        b.Field("seconds", &NoticeBoard::seconds);
        engine::FieldAbove(b, &NoticeBoard::seconds, 0.0f);
        b.Field("fadeSeconds", &NoticeBoard::fadeSeconds);
        engine::FieldAbove(b, &NoticeBoard::fadeSeconds, 0.0f);
        b.Field("top", &NoticeBoard::top);
        engine::FieldAtLeast(b, &NoticeBoard::top, 0.0f);
        b.Field("bottom", &NoticeBoard::bottom);
        engine::FieldAtLeast(b, &NoticeBoard::bottom, 0.0f);
        b.Field("gap", &NoticeBoard::gap);
        engine::FieldAtLeast(b, &NoticeBoard::gap, 0.0f);
        b.Field("maxWidth", &NoticeBoard::maxWidth);
        engine::FieldAbove(b, &NoticeBoard::maxWidth, 0.0f);
        b.Field("margin", &NoticeBoard::margin);
        engine::FieldAtLeast(b, &NoticeBoard::margin, 0.0f);
        b.Field("padding", &NoticeBoard::padding);
        engine::FieldAtLeast(b, &NoticeBoard::padding, 0.0f);
    }

    void Start() override;
    void LateUpdate() override;

    /// A notice on the screen now, as drawn.
    struct Shown {
        std::string text;
        engine::Rect rect;  ///< screen pixels
        float alpha = 1;
    };
    std::vector<Shown> ShownLines() const;
    /// True while the stack stands at the bottom of the screen.
    bool AtBottom() const { return atBottom_; }
    /// Holds `texts` on the lines (at the bottom or the top), never fading, in place of the
    /// notices, so the level's checks measure them as shown; none goes back to the notices.
    void Preview(std::vector<std::string> texts, bool atBottom);

  private:
    struct Line {
        std::string text;
        double born = 0;
        bool used = false;
    };
    void TakeNotices(double now);
    void Layout(double now);
    // Where the `k`-th of `n` lines stands (screen pixels), at the bottom or the top.
    engine::Rect PlaceOf(size_t k, size_t n, float width, bool atBottom) const;
    // The guidance target, the player and the elements kept clear, as drawn now (screen pixels).
    void CollectBlocked();
    bool HeldBack();
    float WidthFor(const std::string& text, engine::RectTransform& line) const;

    std::vector<Line> slots_;    // one per entry of `lines`
    std::vector<size_t> order_;  // the used slots, oldest first
    std::optional<std::vector<std::string>> preview_;
    bool atBottom_ = false;
    // Root canvases drawn over this one that hold buttons: a panel the player works in.
    std::vector<engine::Handle<engine::Canvas>> panels_;
    bool panelsFound_ = false;
    // Reused from frame to frame, as is the next.
    std::vector<std::pair<size_t, const std::string*>> shown_;  // slot and text, stacking order
    std::vector<float> widths_;
    std::vector<engine::Rect> blocked_;
    std::vector<engine::Graphic*> graphics_;  // one line's pictures, reused
    double lastNow_ = -1;
};

}  // namespace game
