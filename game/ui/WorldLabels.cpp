/*
 * Shows what each facility's profile says as a pill on the screen and finds a free place for each
 * pill. Scan builds the list of labels; LateUpdate then reads their content, projects their
 * points, ranks them, lays the pills out with Build, gathers obstacles and has Arrange choose the
 * places. That order matters: Build sets the size the wanted box is made from, and earlier boxes
 * get first choice of room. Placement works in screen pixels and pill layout in canvas units, with
 * the canvas scale converting between them. Text layout, projection and arrangement each keep
 * their last inputs, so unchanged frames skip that work.
 */
#include "game/ui/WorldLabels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Font.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/ClearZones.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(WorldLabels, WorldLabels::kExecutionOrder);

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The pill, in canvas units.
constexpr float kHeight = 60;
constexpr float kBarHeight = 12;  // extra height when it has a bar
// Free space at both ends of the row: the layout starts at it and adds it once more after the last
// part.
constexpr float kPad = 16;
constexpr float kIcon = 40;
// Build only measures with these two sizes and never sets them on the texts, so they must match
// the text sizes in the label template or the parts get the wrong widths.
constexpr int kCaptionSize = 26;
constexpr int kValueSize = 34;
constexpr float kMinWidth = 90;
// Pills over things without a label of their own (board and simple bridges) stand this high.
constexpr float kLift = 2.5f;
// How fast the bar follows what is paid (fraction of the gap closed per second).
constexpr float kFillRate = 5;
// Pixels a label keeps from the screen's edge (times the canvas scale).
constexpr float kEdge = 8;

// Strict comparisons, so rectangles that merely touch do not overlap: one spanning x 0 to 10
// leaves a neighbour starting at 10 alone.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// The half pixel of slack keeps a box clamped exactly to the edge from being refused over float
// rounding.
bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - 0.5f && r.y >= box.y - 0.5f &&
           r.x + r.width <= box.x + box.width + 0.5f && r.y + r.height <= box.y + box.height + 0.5f;
}

bool IsShown(const engine::SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

// An empty handle reads as an empty string, which Read takes as "no text of its own" and replaces
// with the profile's numbers.
std::string TextOf(const engine::Handle<engine::Text>& t) {
    const engine::Text* text = t.Get();
    return text ? text->text : std::string();
}

// The name may be a path such as "Bar/Fill". A missing part gives null, and the callers then leave
// that part out.
engine::RectTransform* Part(engine::SceneObject& ui, const char* name) {
    engine::Transform* t = ui.GetTransform().Find(name);
    return t ? t->GetObject().GetComponent<engine::RectTransform>() : nullptr;
}

template <class T>
T* PartOf(engine::SceneObject& ui, const char* name) {
    engine::RectTransform* rt = Part(ui, name);
    return rt ? rt->GetObject().GetComponent<T>() : nullptr;
}

}  // namespace

// --- layout ---------------------------------------------------------------------------------

namespace {

// Where a label may go instead of its wanted place: sideways in widths, up (or down) in heights
// with the gap, nearest first (a step down counts a little more: it goes toward the ring the
// label stands over). A label that may stand beside its point (the player's) reaches farther
// sideways.
struct Offset {
    float x, y;
};

// Builds every pairing of the sideways and vertical steps, 27 places or 63 with `beside`, cheapest
// first. The wanted place costs 0 and so leads; half a height up costs 0.5, half a height down
// 0.625. The stable sort keeps equal costs in the order listed, so left is tried before right.
std::vector<Offset> MakeOffsets(bool beside) {
    std::vector<float> xs = {0, -0.35f, 0.35f};
    if (beside) xs.insert(xs.end(), {-0.85f, 0.85f, -1.2f, 1.2f});
    const float ys[] = {0, 0.5f, -0.5f, 1, -1, 1.5f, -1.5f, 2, -2};
    std::vector<Offset> out;
    for (float y : ys)
        for (float x : xs) out.push_back({x, y});
    auto cost = [](const Offset& o) {
        return std::abs(o.x) + (o.y < 0 ? 1.25f : 1.0f) * std::abs(o.y);
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const Offset& a, const Offset& b) { return cost(a) < cost(b); });
    return out;
}

// Both lists are built on the first call and shared from then on.
const std::vector<Offset>& Offsets(bool beside) {
    static const std::vector<Offset> over = MakeOffsets(false), aside = MakeOffsets(true);
    return beside ? aside : over;
}

}  // namespace

// Greedy: each box takes the first free place in cost order and is never moved again for a later
// one, so the order of `boxes` decides who gives way.
void WorldLabels::Arrange(std::vector<Box>& boxes, const std::vector<Rect>& blocked,
                          const Rect& screen, float margin, float gap) {
    const Rect room{screen.x + margin, screen.y + margin, screen.width - 2 * margin,
                    screen.height - 2 * margin};
    // Kept between calls, so a frame's arrangement allocates nothing once it has grown.
    static thread_local std::vector<Rect> taken, near;
    taken.clear();
    for (Box& b : boxes) {
        b.at.reset();
        Rect r = b.want;
        // A box too big for the room stays without a place. This must come before the clamps,
        // whose upper bound would otherwise fall below the lower one, which std::clamp does not
        // allow.
        if (r.width > room.width || r.height > room.height) continue;
        // The steps are counted from this clamped place, not from the original wish, so a label at
        // the edge still tries all its places around a spot that fits.
        r.x = std::clamp(r.x, room.x, room.x + room.width - r.width);
        r.y = std::clamp(r.y, room.y, room.y + room.height - r.height);
        // Only what lies where one of its places could reach can stand in its way.
        const std::vector<Offset>& offsets = Offsets(b.beside);
        // These are the largest steps in MakeOffsets (0.35 or 1.2 widths, 2 heights). A longer
        // step added there must be added here too, or obstacles at its far end would be missed.
        const float side = (b.beside ? 1.2f : 0.35f) * r.width, up = 2 * (r.height + gap);
        const Rect reach =
            Grown({r.x - side, r.y - up, r.width + 2 * side, r.height + 2 * up}, gap);
        near.clear();
        for (const Rect& o : blocked)
            if (Overlaps(reach, o)) near.push_back(o);
        for (const Rect& o : taken)
            if (Overlaps(reach, o)) near.push_back(o);
        for (const Offset& o : offsets) {
            Rect c = r;
            c.x += o.x * r.width;
            c.y += o.y * (r.height + gap);
            // Half a height up means half of height plus gap: with a height of 60 and a gap of 8
            // the box rises 34. The floor gets the same half pixel of slack as the edges.
            if (!Inside(c, room) || c.y < b.floor - 0.5f) continue;
            // Placed labels are remembered in this grown form, so two labels, each grown by half
            // the gap, end up a full gap apart. `blocked` rectangles are not grown, so a label
            // keeps only half the gap from them: with a gap of 8, that is 8 and 4.
            const Rect clear = Grown(c, gap * 0.5f);
            if (std::any_of(near.begin(), near.end(),
                            [&](const Rect& other) { return Overlaps(clear, other); }))
                continue;
            b.at = c;
            taken.push_back(clear);
            break;
        }
    }
}

// --- what to label --------------------------------------------------------------------------

void WorldLabels::Start() {
    Scan();
}

// Starts the list afresh. Whether a facility gets a label is decided here: one with neither a text
// nor a caption at this moment stays unlabelled until the next scan, while one that loses its
// caption later is merely hidden by Read.
void WorldLabels::Scan() {
    scanned_ = true;
    labels_.clear();
    engine::Scene& scene = GetScene();
    id_ = scene.FindObjectOfType<IdleEngine>();
    for (Facility* f : scene.FindObjectsOfType<Facility>()) {
        const FacilityProfile p = f->Profile();
        // Its own label, or (without one) a pill over its area while it has a caption;
        // crystals and the rest say nothing.
        engine::Text* text = p.sign.text.Get();
        if (!text && p.caption.empty()) continue;
        Label l;
        l.facility = f;
        l.owner = f->GetObject().Path();
        l.text = text;
        l.text2 = p.sign.text2;
        if (engine::Transform* holder = text ? text->GetTransform().Parent() : nullptr;
            holder && p.sign.hidesWithHolder)
            l.shownBy = &holder->GetObject();
        // The profile's own anchor comes first, then the text's place in the world. Only the last
        // resort, the interaction circle or the facility itself, gets the lift, since those points
        // are not places for a label.
        if (engine::Transform* at = p.sign.anchor.Get()) {
            l.anchor = at;
        } else if (text) {
            l.anchor = &text->GetTransform();
        } else {
            engine::SceneObject* circle = f->interactCircle.Get();
            l.anchor = circle ? &circle->GetTransform() : &f->GetTransform();
            l.lift = Vec3(0, kLift, 0);
        }
        labels_.push_back(std::move(l));
    }
    player_ = scene.FindObjectOfType<PlayerCTRL>(true);
    if (PlayerCTRL* p = player_.Get())
        if (engine::SceneObject* full = p->gemCount.Get()) {
            // Leaves `facility` empty, which is what marks the player's label everywhere else: in
            // Read, in the ranking and in the choice of `beside`.
            Label l;
            l.owner = p->GetObject().Path();
            l.anchor = &full->GetTransform();
            l.shownBy = full;
            labels_.push_back(std::move(l));
        }
}

// Returns content that is not visible unless a branch below finds something to say, and the caller
// hides the pill on that.
WorldLabels::Content WorldLabels::Read(const Label& l) const {
    Content c;
    // With no holder there is no condition to meet here. The player's label tests the holder again
    // below, because for it a missing one has to mean hidden.
    if (l.shownBy.Get() && !IsShown(l.shownBy.Get())) return c;
    const Facility* f = l.facility.Get();
    if (!f) {
        // The carts-full label: shown with the game's own, while the carts are full this very
        // frame (a trade later in the frame may have emptied them since the player's step).
        const PlayerCTRL* p = player_.Get();
        if (l.shownBy.Get() && p && p->IsFull()) {
            c.visible = true;
            c.icon = Resource::Type::Gem;
            c.value = "Carts full";
            c.active = true;
        }
        return c;
    }
    if (!IsShown(&f->GetObject())) return c;
    const FacilityProfile p = f->Profile();
    if (p.caption.empty()) return c;  // nothing to say now (a finished bridge, an open portal)
    c.caption = p.caption;
    c.active = p.answering;
    const std::string own = TextOf(l.text);
    // Tested before `done`, so a facility with a second text shows its rate whether or not it is
    // finished. The bar stays at -1, so none is drawn.
    if (l.text2.Get()) {
        // A rate: what it takes, an arrow, what it gives.
        c.icon = p.takes;
        c.icon2 = p.gives;
        c.value = own;
        c.value2 = TextOf(l.text2);
        c.arrow = true;
    } else if (!p.done) {
        // A finished facility that still has a caption shows just that: no icon, value or bar.
        c.icon = p.takes;
        if (p.payment == FacilityProfile::Payment::AllAtOnce) {
            // Paid in one go: its price, no bar.
            c.value = !own.empty() ? own : std::to_string(p.total);
            // The second price stands beside the first without an arrow: a total of 5 with 20
            // coins shows "5" and "20", each after its own icon.
            if (p.coins > 0) {
                c.icon2 = Resource::Type::Coin;
                c.value2 = std::to_string(p.coins);
            }
        } else {
            // The words may come from the facility's own text, but the bar is always the profile's
            // fraction, so the two have separate sources.
            c.value = !own.empty() ? own : std::to_string(p.paid) + "/" + std::to_string(p.total);
            c.bar = p.Fraction();
        }
    }
    c.visible = true;
    return c;
}

// --- drawing ----------------------------------------------------------------------------------

void WorldLabels::Build(Label& l, const Content& c, float seconds) {
    // Texts, icons and widths are redone only when the content or the instance changed; size, tint
    // and bar are set on every call.
    engine::SceneObject* ui = l.ui.Get();
    if (!ui) return;
    const IdleEngine* id = id_.Get();
    auto sprite = [id](Resource::Type t) {
        const engine::AssetRef<engine::Sprite>* s = id ? id->resourceImages.Find(t) : nullptr;
        return s ? *s : engine::AssetRef<engine::Sprite>{};
    };
    // The Value text's font measures all the strings, caption and arrow included, and is kept once
    // found.
    if (!font_)
        if (const engine::Text* valueText = PartOf<engine::Text>(*ui, "Value"))
            font_ = valueText->ResolvedFont();
    const engine::Font* font = font_.get();
    auto width = [font](const std::string& s, int size) {
        return font && !s.empty() ? font->MeasureWidth(s, float(size)) : 0.0f;
    };

    const bool bar = c.bar >= 0;
    // With a bar the pill is 72 high instead of 60, and the row of parts is raised by 6, half the
    // difference, to make room beneath.
    const float height = kHeight + (bar ? kBarHeight : 0);
    const float y = bar ? kBarHeight * 0.5f : 0;
    float x = kPad;
    // Puts a part at the cursor `x` and moves the cursor past it, so the order of the calls below
    // is the order on the pill. A hidden or missing part takes no width.
    auto place = [&](const char* name, bool show, float w, float h) {
        engine::RectTransform* rt = Part(*ui, name);
        if (!rt) return;
        rt->GetObject().SetActive(show);
        if (!show) return;
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        x += w;
    };
    auto setText = [ui](const char* name, const std::string& s) {
        if (auto* t = PartOf<engine::Text>(*ui, name)) t->text = s;
    };
    // Of the bar only its presence is compared, because that shifts the row; its fraction is drawn
    // further down and needs no new layout. Comparing the instance makes a new pill get its first
    // layout.
    const bool same = l.laidOutUi.Get() == ui && l.laidCaption == c.caption &&
                      l.laidValue == c.value && l.laidValue2 == c.value2 && l.laidIcon == c.icon &&
                      l.laidIcon2 == c.icon2 && l.laidArrow == c.arrow && l.laidBar == bar;
    if (!same) {
        setText("Caption", c.caption);
        setText("Value", c.value);
        setText("Value2", c.value2);
        if (auto* i = PartOf<engine::Image>(*ui, "Icon"); i && c.icon) i->sprite = sprite(*c.icon);
        if (auto* i = PartOf<engine::Image>(*ui, "Icon2"); i && c.icon2)
            i->sprite = sprite(*c.icon2);

        // For a caption 70 wide and a value 60 wide with one icon, the cursor goes 16 + 70 + 12 +
        // 40 + 6 + 60 = 204, and the end padding makes the pill 220 wide.
        const float captionW = width(c.caption, kCaptionSize);
        place("Caption", captionW > 0, captionW, kHeight);
        if (captionW > 0 && (c.icon || !c.value.empty())) x += 12;
        place("Icon", bool(c.icon), kIcon, kIcon);
        if (c.icon) x += 6;
        const float valueW = width(c.value, kValueSize);
        place("Value", valueW > 0, valueW, kHeight);
        if (c.arrow) x += 8;
        const float arrowW = c.arrow ? width("\u2192", kValueSize) : 0;
        place("Arrow", c.arrow, arrowW, kHeight);
        // After an arrow 8 is enough; without one, 16 sets the second price apart from the first.
        if (c.icon2) x += c.arrow ? 8 : 16;
        place("Icon2", bool(c.icon2), kIcon, kIcon);
        if (c.icon2) x += 6;
        const float value2W = width(c.value2, kValueSize);
        place("Value2", value2W > 0, value2W, kHeight);
        l.laidOutUi = ui;
        l.laidCaption = c.caption;
        l.laidValue = c.value;
        l.laidValue2 = c.value2;
        l.laidIcon = c.icon;
        l.laidIcon2 = c.icon2;
        l.laidArrow = c.arrow;
        l.laidBar = bar;
        l.laidWidth = std::max(kMinWidth, x + kPad);
    }
    const float w = l.laidWidth;

    engine::RectTransform* self = ui->GetComponent<engine::RectTransform>();
    if (self) self->sizeDelta = {w, height};
    // While active the tint swings between 1.2 and 1.5 about every 0.8 seconds (8 radians per
    // second); otherwise it is 1.
    if (auto* bg = ui->GetComponent<engine::Image>()) {
        // Brighter while it is being paid or used.
        const float pulse =
            c.active ? 1.35f + 0.15f * std::sin(float(engine::Time::Now()) * 8.0f) : 1.0f;
        bg->color = Vec4(pulse, pulse, pulse, 1);
    }
    if (l.barsOf.Get() != ui || !l.bar.Get() || !l.barFill.Get()) {
        l.barsOf = ui;
        l.bar = Part(*ui, "Bar");
        l.barFill = Part(*ui, "Bar/Fill");
    }
    engine::RectTransform* barRt = l.bar.Get();
    if (barRt) barRt->GetObject().SetActive(bar);
    if (bar) {
        // A negative fill means the bar was not drawn before, so it starts at the true value
        // instead of growing from zero. After that a 0.02 s frame closes a tenth of the gap: from
        // 0.2 towards 0.7 it reaches 0.25. The limit of 1 prevents overshoot in frames longer than
        // 0.2 s.
        l.fill =
            l.fill < 0 ? c.bar : l.fill + (c.bar - l.fill) * std::min(1.0f, kFillRate * seconds);
        if (engine::RectTransform* f = l.barFill.Get()) {
            // The full bar is 24 units shorter than the pill: at a width of 220, half paid gives
            // 98.
            const float full = w - 24;
            f->sizeDelta = {std::max(0.0f, full * std::clamp(l.fill, 0.0f, 1.0f)), 0};
            if (auto* img = f->GetObject().GetComponent<engine::Image>())
                img->color = c.active ? Vec4(0.75f, 1.0f, 0.55f, 1) : Vec4(0.45f, 0.9f, 0.55f, 1);
        }
    } else {
        // Forgets the eased value, so the next bar starts at its true fraction.
        l.fill = -1;
    }
}

// Refills `blocked_` on every call. The objects are looked up on the first call only, while
// whether they are active and where they lie is read anew each time.
void WorldLabels::CollectBlocked(const engine::Canvas& own) {
    engine::Scene& scene = GetScene();
    if (!coversFound_) {
        coversFound_ = true;
        controls_.clear();
        covers_.clear();
        const engine::SceneObject& self = GetObject();
        // True for anything under this object. The pills are created as its children and must not
        // count as obstacles to themselves.
        auto mine = [&self](const engine::SceneObject& o) {
            for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
                if (&t->GetObject() == &self) return true;
            return false;
        };
        for (engine::Selectable* s : scene.FindObjectsOfType<engine::Selectable>(true))
            if (auto* rt = s->GetComponent<engine::RectTransform>(); rt && !mine(s->GetObject()))
                controls_.push_back(rt);
        // Canvases drawn above this one (the upgrade panel, a placing button) cover the labels.
        for (engine::Canvas* c : scene.FindObjectsOfType<engine::Canvas>(true)) {
            // Nested canvases are passed over, and an equal sorting order does not count as above.
            if (c == &own || !c->IsRootCanvas() || c->sortingOrder <= own.sortingOrder) continue;
            // Each picture blocks by itself rather than the whole canvas, so labels may still use
            // the empty parts of an overlay.
            for (engine::Image* i : c->GetObject().GetComponentsInChildren<engine::Image>(true))
                if (auto* rt = i->GetComponent<engine::RectTransform>()) covers_.push_back(rt);
        }
    }
    blocked_.clear();
    // Measuring moves nothing's size: each rectangle up the chains is worked out once.
    const engine::RectTransform::LayoutPass pass;
    for (const auto& h : avoid)
        if (const engine::RectTransform* rt = h.Get(); rt && rt->GetObject().ActiveInHierarchy())
            blocked_.push_back(rt->ScreenRect());
    for (const auto& h : controls_)
        if (const engine::RectTransform* rt = h.Get(); rt && rt->GetObject().ActiveInHierarchy())
            blocked_.push_back(rt->ScreenRect());
    for (const auto& h : covers_) {
        const engine::RectTransform* rt = h.Get();
        if (!rt || !rt->GetObject().ActiveInHierarchy()) continue;
        // A disabled canvas can have active objects that are not drawn, so these block nothing.
        if (const auto* c = rt->GetCanvas(); c && c->IsEnabled())
            blocked_.push_back(rt->ScreenRect());
    }
}

void WorldLabels::LateUpdate() {
    if (!scanned_) Scan();
    if (!camera_.Get()) camera_ = engine::Camera::Main(GetScene());
    const engine::Camera* cam = camera_.Get();
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    auto hide = [](Label& l) {
        if (engine::SceneObject* ui = l.ui.Get(); ui && ui->ActiveSelf()) ui->SetActive(false);
    };
    // Without a camera, a canvas or a template nothing can be placed, and pills from earlier
    // frames must not linger.
    if (!cam || !canvas || !labelPrefab) {
        for (Label& l : labels_) hide(l);
        return;
    }
    const float scale = canvas->ScaleFactor();
    const Rect screen{0, 0, float(cam->PixelWidth()), float(cam->PixelHeight())};
    const float seconds = engine::Time::DeltaTime();
    const uint64_t viewVersion = views_.Of(*cam);

    const ClearZones& zones = ClearZones::Read(GetScene());
    const float gap = kGap * scale;
    std::vector<Content>& contents = contents_;
    std::vector<size_t>& order = order_;
    std::vector<Vec3>& points = points_;
    std::vector<std::optional<Rect>>& rings = rings_;
    // `contents`, `points` and `rings` run parallel to `labels_`; `order` holds the indices of the
    // labels that compete for a place.
    contents.assign(labels_.size(), Content{});
    order.clear();
    points.assign(labels_.size(), Vec3(0));
    rings.assign(labels_.size(), std::nullopt);
    for (size_t i = 0; i < labels_.size(); ++i) {
        Label& l = labels_[i];
        const engine::Transform* anchor = l.anchor.Get();
        contents[i] = anchor ? Read(l) : Content{};
        if (!contents[i].visible) {
            hide(l);
            continue;
        }
        // A facility's pill goes with its ring while the ring shows; else over its point.
        const Facility* f = l.facility.Get();
        rings[i] = f ? zones.RingOf(f) : std::nullopt;
        const Vec3 world = rings[i] ? f->Area() : anchor->Position() + l.lift;
        if (l.projectedView != viewVersion || l.projectedFrom != world) {
            l.projectedView = viewVersion;
            l.projectedFrom = world;
            l.projected = cam->WorldToScreenPoint(world);
        }
        points[i] = l.projected;
        const Vec3& s = points[i];
        // A point behind the camera has no usable screen position, so depth is tested as well as
        // the four edges. Points exactly on an edge still count.
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.width || s.y > screen.height) {
            hide(l);
            continue;
        }
        l.depth = s.z;
        l.onTarget = rings[i] && zones.target && zones.target->Contains(rings[i]->Center());
        // A pill is created the first time its point is on the screen, then kept and switched on
        // and off.
        if (!l.ui.Get()) {
            engine::SceneObject* ui = engine::Instantiate(labelPrefab, &GetTransform());
            if (!ui) continue;
            ui->name = "Label " + l.owner;
            l.ui = ui;
        }
        // Reached only with an instance in `l.ui`; the loops over `order` below use it without
        // asking.
        order.push_back(i);
    }
    // The player's own label first, then the guidance target's, then the nearest (an insertion
    // sort: a handful of labels, kept in place, ties in scan order).
    auto rank = [this](size_t a) {
        return !labels_[a].facility.Get() ? 0 : labels_[a].onTarget ? 1 : 2;
    };
    auto before = [&](size_t a, size_t b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return labels_[a].depth < labels_[b].depth;
    };
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
            std::swap(order[j], order[j - 1]);

    std::vector<Box>& boxes = boxes_;
    boxes.clear();
    for (size_t i : order) {
        Label& l = labels_[i];
        Build(l, contents[i], seconds);
        const auto* rt = l.ui->GetComponent<engine::RectTransform>();
        // Reads the size Build has just set and turns it into pixels.
        const Vec2 size = rt ? rt->sizeDelta * scale : Vec2(0);
        // The wanted box is centred on the point and stands on it: 440 pixels wide at x = 500, it
        // starts at 280.
        Box b{{points[i].x - size.x * 0.5f, points[i].y, size.x, size.y},
              std::nullopt,
              !l.facility.Get()};
        if (const std::optional<Rect>& ring = rings[i]) {
            // The player on its ring: beside the player's head is over the ring too.
            b.beside = zones.player && ring->Contains({zones.player->Center().x, zones.player->y});
            // Just beyond the ring's far edge (and the guidance ring's, drawn wider, on it), and
            // never nearer: under it the label would read as what stands below.
            float top = ring->y + ring->height;
            // `onTarget` is set only when there is a target, so it can be read here without a
            // test.
            if (l.onTarget) top = std::max(top, zones.target->y + zones.target->height);
            // With the floor at the wanted height Arrange can only go up or sideways. If clamping
            // to the screen's top pushes the box below its floor, no place is left: with room up
            // to 1072, a pill 60 high wanting 1030 is clamped to 1012 and ends up hidden.
            b.want.y = b.floor = top + gap;
        }
        boxes.push_back(b);
    }
    // Must come before AppendAll, because it empties the list first.
    CollectBlocked(*canvas);
    zones.AppendAll(blocked_);
    // The arrangement follows from the wanted boxes, what blocks them and the screen alone:
    // the same again places them where they went last frame.
    auto same = [](const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    // Exact comparison is enough, since unchanged inputs give identical numbers. The order of
    // boxes and obstacles counts too; a mere reordering leads to a new arrangement.
    bool again = arranged_.size() == boxes.size() && arrangedBlocked_.size() == blocked_.size() &&
                 same(arrangedScreen_, screen) && arrangedScale_ == scale;
    for (size_t k = 0; again && k < boxes.size(); ++k)
        again = same(boxes[k].want, arranged_[k].want) && boxes[k].floor == arranged_[k].floor &&
                boxes[k].beside == arranged_[k].beside;
    for (size_t k = 0; again && k < blocked_.size(); ++k)
        again = same(blocked_[k], arrangedBlocked_[k]);
    if (again) {
        for (size_t k = 0; k < boxes.size(); ++k) boxes[k].at = arranged_[k].at;
    } else {
        Arrange(boxes, blocked_, screen, kEdge * scale, gap);
        // Copied after Arrange, so the stored boxes hold the places that the branch above hands
        // out again.
        arranged_ = boxes;
        arrangedBlocked_ = blocked_;
        arrangedScreen_ = screen;
        arrangedScale_ = scale;
    }
    for (size_t k = 0; k < order.size(); ++k) {
        Label& l = labels_[order[k]];
        engine::SceneObject* ui = l.ui.Get();
        if (!boxes[k].at) {
            hide(l);
            continue;
        }
        const Rect& at = *boxes[k].at;
        // This is the middle of the box's bottom edge in canvas units, so the template's pivot has
        // to be there and its anchor at the bottom left corner.
        if (auto* rt = ui->GetComponent<engine::RectTransform>())
            rt->anchoredPosition = Vec2(at.x + at.width * 0.5f, at.y) / scale;
        if (!ui->ActiveSelf()) ui->SetActive(true);
    }
}

// Reads the pill's own parts instead of the profile, so it reports what was last drawn. Any second
// value is joined with "->", so a price of 5 and 20 coins reads "5 -> 20" although that pill shows
// no arrow.
std::vector<WorldLabels::Shown> WorldLabels::ShownLabels() const {
    std::vector<Shown> out;
    for (const Label& l : labels_) {
        engine::SceneObject* ui = l.ui.Get();
        if (!ui || !ui->ActiveInHierarchy()) continue;
        Shown s;
        s.owner = l.owner;
        if (auto* t = PartOf<engine::Text>(*ui, "Caption")) s.caption = t->text;
        if (auto* t = PartOf<engine::Text>(*ui, "Value")) s.value = t->text;
        if (auto* t = PartOf<engine::Text>(*ui, "Value2"); t && !t->text.empty())
            s.value += " -> " + t->text;
        if (auto* rt = ui->GetComponent<engine::RectTransform>()) s.rect = rt->ScreenRect();
        out.push_back(std::move(s));
    }
    return out;
}

// Needs only Scan, no frame, because it uses world points alone. The player's label has no
// facility and is left out.
std::vector<WorldLabels::Anchor> WorldLabels::Anchors() const {
    std::vector<Anchor> out;
    for (const Label& l : labels_) {
        const engine::Transform* anchor = l.anchor.Get();
        const Facility* f = l.facility.Get();
        if (!anchor || !f) continue;
        out.push_back({l.owner, anchor->Position() + l.lift, f->Area()});
    }
    return out;
}

}  // namespace game
