#include "app/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "app/autoplay/GuideBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Font.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityArea.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/levels/LevelView.h"
#include "game/persistence/SaveNotices.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/ClearZones.h"
#include "game/ui/ConfirmDialog.h"
#include "game/ui/FeedbackPops.h"
#include "game/ui/Guide.h"
#include "game/ui/MovesAside.h"
#include "game/ui/NoticeBoard.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/Successes.h"
#include "game/ui/TogglePanel.h"
#include "game/ui/WorldLabels.h"
#include "game/upgrades/Upgrades.h"

namespace app {

namespace fs = std::filesystem;
using engine::Rect;
using engine::Vec3;

namespace {

constexpr float kStep = 1.0f / 30;
// Pixels an element may stick out (rounding).
constexpr float kTolerance = 1.0f;

// The level runs in a folder of its own: no save file of the player's is read, none is written
// where it lives. The override in force before comes back afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        try {
            previous_ = engine::DataFolder::Path();
        } catch (...) {
        }
        std::string pattern = (fs::temp_directory_path() / "frostmine-validate-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) {
            path_ = made;
            engine::DataFolder::SetOverride(path_);
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
        if (!previous_.empty())
            engine::DataFolder::SetOverride(previous_);
        else
            engine::DataFolder::ClearOverride();
    }
    bool Ok() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
    fs::path previous_;
};

// The stored settings as a first start finds them (none), for a run that must not carry coins,
// upgrades or the level counter over from the run before it; what was stored comes back after.
// Settings written through to a folder are moved to `scratch` for the run (the file where they
// live is never touched) and read back from their folder after it; settings held in memory only
// (validate's) are emptied and put back.
class FreshSettings {
  public:
    explicit FreshSettings(const fs::path& scratch)
        : file_(engine::Settings::FilePath()), kept_(engine::Settings::All()) {
        if (!file_.empty())
            engine::Settings::Open(scratch);
        else
            Clear();
    }
    ~FreshSettings() {
        if (!file_.empty()) {
            engine::Settings::Open(file_.parent_path());
            return;
        }
        Clear();
        for (const auto& [key, value] : kept_) engine::Settings::SetInt(key, value);
    }

  private:
    static void Clear() {
        for (const auto& [key, value] : engine::Settings::All()) engine::Settings::DeleteKey(key);
    }
    fs::path file_;
    std::map<std::string, int> kept_;
};

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string Describe(const Rect& r) {
    return "x " + Fixed(r.x) + ".." + Fixed(r.x + r.width) + ", y " + Fixed(r.y) + ".." +
           Fixed(r.y + r.height);
}

// Edges may touch or pass the box by up to kTolerance on each side. In a 1920 wide box, an element
// from -0.5 to 1920.8 is inside, and one ending at 1921.5 is not.
bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - kTolerance && r.y >= box.y - kTolerance &&
           r.x + r.width <= box.x + box.width + kTolerance &&
           r.y + r.height <= box.y + box.height + kTolerance;
}

// Parts that code places while the game runs (and keeps inside the screen itself): the
// joystick, the world labels, the pops, and `placed` (the guidance's button ring, the bursts).
bool PlacedByCode(const engine::SceneObject& o,
                  const std::vector<const engine::SceneObject*>& placed) {
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const engine::SceneObject& a = t->GetObject();
        if (a.GetComponent<engine::FloatingJoystick>() || a.GetComponent<game::WorldLabels>() ||
            a.GetComponent<game::FeedbackPops>())
            return true;
        if (std::find(placed.begin(), placed.end(), &a) != placed.end()) return true;
    }
    return false;
}

// What a screen shows over the world that passes by at once and is no element to keep clear:
// the joystick under a finger, the pops, the bursts, the curtain of a level change.
bool Passing(const engine::SceneObject& o, const std::vector<const engine::SceneObject*>& passing) {
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const engine::SceneObject& a = t->GetObject();
        if (a.GetComponent<engine::FloatingJoystick>() || a.GetComponent<game::FeedbackPops>())
            return true;
        if (std::find(passing.begin(), passing.end(), &a) != passing.end()) return true;
    }
    return false;
}

// The topmost picture holding `g` below its canvas (the pill a text is on), to name it by.
const engine::SceneObject& Holder(const engine::Graphic& g) {
    const engine::SceneObject* top = &g.GetObject();
    for (const engine::Transform* t = g.GetTransform().Parent(); t; t = t->Parent()) {
        const engine::SceneObject& a = t->GetObject();
        if (a.GetComponent<engine::Canvas>()) break;
        if (a.GetComponent<engine::Graphic>()) top = &a;
    }
    return *top;
}

// Overlapping by more than the rounding in both directions.
bool Covers(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kTolerance && h > kTolerance;
}

// The nearest picture above `o`, which a text is drawn on.
const engine::RectTransform* Backdrop(const engine::SceneObject& o) {
    // Starts at the parent, since a text is not its own backdrop, and stops at the first canvas: a
    // picture above that canvas, or on the canvas object itself, does not count.
    for (const engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        const engine::SceneObject& a = t->GetObject();
        if (a.GetComponent<engine::Canvas>()) return nullptr;
        if (a.GetComponent<engine::Image>()) return a.GetComponent<engine::RectTransform>();
    }
    return nullptr;
}

class Checker {
  public:
    Checker(std::string file, std::vector<std::string>& errors)
        : file_(std::move(file)), errors_(errors) {}

    void Error(const std::string& path, const std::string& what) {
        const std::string line = file_ + ": object \"" + path + "\": " + what;
        // The same fault can turn up at all four screen shapes. A message that names no shape,
        // such as a text too big for its box, would then be listed four times, so only its first
        // copy is kept.
        if (seen_.insert(line).second) errors_.push_back(line);
    }

    void Frames(engine::Engine& eng, int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kStep);
    }

    // Opens what opens on the screen, so its texts are filled and it is measured as shown: the
    // settings screen with every row a program may offer (the browser's and the desktop's).
    void OpenPanels(engine::Scene& scene) {
        engine::AppShell::Headless().offers = {true, true, true};
        for (game::SettingsScreen* s : scene.FindObjectsOfType<game::SettingsScreen>(true))
            s->Open();
        for (game::TogglePanel* p : scene.FindObjectsOfType<game::TogglePanel>(true))
            if (auto* t = p->GetComponent<engine::Toggle>(); t && !p->IsOpen())
                t->SetIsOn(p->openWhenOn);
        for (game::ConfirmDialog* d : scene.FindObjectsOfType<game::ConfirmDialog>(true)) d->Open();
        for (engine::Canvas* c : scene.FindObjectsOfType<engine::Canvas>(true))
            if (c->IsRootCanvas() && !c->GetObject().ActiveSelf()) c->GetObject().SetActive(true);
        for (game::Upgrades* u : scene.FindObjectsOfType<game::Upgrades>(true))
            u->UpdateTextCosts();
    }

    void CheckScreen(engine::Engine& eng, engine::Scene& scene) {
        OpenPanels(scene);
        std::vector<const engine::SceneObject*> placed;
        for (const game::Guide* g : scene.FindObjectsOfType<game::Guide>(true))
            if (const engine::RectTransform* r = g->buttonHint.Get())
                placed.push_back(&r->GetObject());
        // The banner shows its longest text; its sparks are placed over the world.
        const std::vector<game::Successes*> successes =
            scene.FindObjectsOfType<game::Successes>(true);
        for (game::Successes* s : successes) {
            s->Preview(std::string(game::Successes::LongestBanner()));
            if (const engine::RectTransform* b = s->burst.Get()) placed.push_back(&b->GetObject());
        }
        const std::vector<game::MovesAside*> movers =
            scene.FindObjectsOfType<game::MovesAside>(true);
        // The notice lines are measured full, with the longest notices, in both their places.
        const std::vector<game::NoticeBoard*> boards =
            scene.FindObjectsOfType<game::NoticeBoard>(true);
        std::vector<std::string> longest = game::SaveNotices::Longest();
        std::stable_sort(
            longest.begin(), longest.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        const engine::Vec2 before = engine::Screen::Size();
        for (const LevelChecks::Shape& shape : LevelChecks::Shapes()) {
            for (const bool atBottom : {false, true}) {
                if (atBottom && boards.empty()) break;
                for (game::NoticeBoard* b : boards)
                    b->Preview({longest.begin(),
                                longest.begin() + std::min(longest.size(), b->lines.size())},
                               atBottom);
                engine::Screen::SetSize(shape.width, shape.height);
                Frames(eng, 2);
                for (game::MovesAside* m : movers) m->PutAt(0);
                CheckShown(scene, shape, placed);
            }
            // Every other place an element may move aside to lies inside the screen too.
            for (game::MovesAside* m : movers) {
                for (size_t i = 1; i < m->places.size(); ++i) {
                    m->PutAt(i);
                    CheckShown(scene, shape, placed);
                }
                m->PutAt(0);
            }
        }
        for (game::NoticeBoard* b : boards) b->Preview({}, false);
        for (game::Successes* s : successes) s->Preview("");
        engine::Screen::SetSize(int(before.x), int(before.y));
        for (game::SettingsScreen* s : scene.FindObjectsOfType<game::SettingsScreen>(true))
            s->Resume();
        engine::AppShell::Headless().offers = engine::AppShell::Offers{true, true, false};
    }

    void CheckShown(engine::Scene& scene, const LevelChecks::Shape& shape,
                    const std::vector<const engine::SceneObject*>& placed) {
        const Rect screen{0, 0, float(shape.width), float(shape.height)};
        for (engine::RectTransform* rt : scene.FindObjectsOfType<engine::RectTransform>(true)) {
            const engine::SceneObject& o = rt->GetObject();
            const engine::Graphic* g = o.GetComponent<engine::Graphic>();
            if (!g || !rt->GetCanvas() || PlacedByCode(o, placed)) continue;
            const Rect r = rt->ScreenRect();
            if (!Inside(r, screen))
                Error(o.Path(), std::string("at ") + shape.name +
                                    " the UI element lies outside the screen (" + Describe(r) +
                                    " of " + Describe(screen) + ")");
            if (const auto* text = dynamic_cast<const engine::Text*>(g))
                CheckText(*text, *rt, shape.name);
        }
    }

    void CheckText(const engine::Text& text, const engine::RectTransform& rt, const char* shape) {
        if (text.text.empty()) return;
        const std::shared_ptr<engine::Font> font = text.ResolvedFont();
        // Without a font there is nothing to measure with, so the text is passed over and not
        // reported.
        if (!font) return;
        const float px = float(text.ComputedFontSize());
        // Height is counted from explicit line breaks: "Cost\n50" is two lines and needs twice the
        // line height.
        const int lines = 1 + int(std::count(text.text.begin(), text.text.end(), '\n'));
        const engine::Vec2 box = rt.RectSize();
        const float w = font->MeasureWidth(text.text, px), h = font->LineHeight(px) * float(lines);
        const std::string path = text.GetObject().Path();
        if (w > box.x + kTolerance || h > box.y + kTolerance)
            Error(path, "the text \"" + text.text + "\" does not fit its box (" + Fixed(w) + " x " +
                            Fixed(h) + " in " + Fixed(box.x) + " x " + Fixed(box.y) + ")");
        // Fitting its own box is not enough: the box itself may hang over the picture it is drawn
        // on. This compares screen rectangles, which vary with the shape, so the message names it.
        if (const engine::RectTransform* back = Backdrop(text.GetObject())) {
            if (!Inside(rt.ScreenRect(), back->ScreenRect()))
                Error(path, std::string("at ") + shape + " the text sticks out of " +
                                back->GetObject().Path() + " (" + Describe(rt.ScreenRect()) +
                                " on " + Describe(back->ScreenRect()) + ")");
        }
    }

    void CheckLabels(engine::Scene& scene) {
        for (game::WorldLabels* w : scene.FindObjectsOfType<game::WorldLabels>(true))
            for (const game::WorldLabels::Anchor& a : w->Anchors()) {
                const float flat = game::LevelView::Flat(a.point, a.area);
                const float up = std::abs(a.point.y - a.area.y);
                if (flat > LevelChecks::kLabelReach || up > LevelChecks::kLabelReach)
                    Error(a.owner, "its label stands " + Fixed(flat) + " units off its pad and " +
                                       Fixed(up) + " above it (at most " +
                                       Fixed(LevelChecks::kLabelReach) + ")");
            }
    }

    // From the start (on the mesh within its snap) to `to`, as the guidance judges a way.
    static bool Reaches(const engine::NavMesh& mesh, const Vec3& from, const Vec3& to) {
        engine::NavMeshHit a;
        engine::NavMeshPath path;
        return mesh.SamplePosition(from, game::LevelView::kSnap, a) &&
               game::LevelView::Reaches(mesh, a.position, to, game::LevelView::kReach, path);
    }

    void CheckWays(engine::Engine& eng, engine::Scene& scene, const Vec3& start) {
        // The player walks without one (the controller moves on the colliders): a level
        // without a navigation mesh has no ways to check.
        auto* nav = scene.FindSystem<engine::NavigationWorld>();
        if (!nav || nav->Mesh().IsEmpty()) return;
        game::IdleEngine* id = scene.FindObjectOfType<game::IdleEngine>();
        struct Place {
            engine::Handle<game::Facility> facility;
            std::string path;
            Vec3 area;
            bool reached = false;
            bool built = false;
        };
        std::vector<Place> places;
        for (const game::LevelView::Place& p : game::LevelView::Read(scene).places)
            if (p.shown) places.push_back({p.facility, p.path, p.area});
        for (bool grew = true; grew;) {
            grew = false;
            const engine::NavMesh& mesh = nav->Mesh();
            for (Place& p : places) {
                p.reached = p.reached || Reaches(mesh, start, p.area);
                game::Facility* f = p.facility.Get();
                if (!p.reached || p.built || !f || !id || !f->Profile().IsBridge()) continue;
                // Finished the way restoring a save that kept all of it does.
                f->RestoreProgress(f->Profile().save.most, *id);
                p.built = grew = true;
            }
            if (grew) Frames(eng, 3);  // the bricks rise, the mesh is built again
        }
        for (const Place& p : places)
            if (!p.reached)
                Error(
                    p.path,
                    "its interaction area (" + Fixed(p.area.x) + ", " + Fixed(p.area.z) +
                        ") cannot be reached from the player's start, even with every bridge that "
                        "can be reached built");
        if (auto* camp = scene.FindObjectOfType<game::Facility_TentCamp>()) {
            camp->paidCost = std::max(camp->paidCost, camp->coinCost);
            camp->UpdateCollect();
            Frames(eng, 2);
            if (const engine::SceneObject* portal = camp->portal.Get())
                if (!Reaches(nav->Mesh(), start, portal->GetTransform().Position()))
                    Error(portal->Path(),
                          "the portal cannot be reached from the player's start, even with every "
                          "bridge that can be reached built");
        }
    }

    // What is drawn is what acts: each facility's area (those the game manager places in play
    // too) takes the player's feet in the circle drawn round it, and nowhere else.
    void CheckAreas(engine::Scene& scene) {
        const game::PlayerCTRL* player = scene.FindObjectOfType<game::PlayerCTRL>(true);
        if (!player) return;
        for (const game::Facility* f : scene.FindObjectsOfType<game::Facility>(true))
            CheckArea(*f, player->GetObject(), f->GetObject().Path());
        const game::IdleEngine* id = scene.FindObjectOfType<game::IdleEngine>(true);
        if (!id) return;
        for (const auto& [type, prefab] : id->facilities) {
            engine::SceneObject* placed = prefab ? engine::Instantiate(scene, prefab) : nullptr;
            if (!placed) continue;
            for (const game::Facility* f : placed->GetComponentsInChildren<game::Facility>(true))
                CheckArea(*f, player->GetObject(),
                          "template " + prefab.name + ": " + f->GetObject().Path());
            scene.Destroy(placed);
        }
    }

    void CheckArea(const game::Facility& f, const engine::SceneObject& player,
                   const std::string& path) {
        const engine::SceneObject* area = f.interactCircle.Get();
        if (!area) return;
        using game::FacilityArea;
        FacilityArea::Circle acts;
        std::string why;
        if (!FacilityArea::Acting(*area, player, acts, why)) {
            Error(path, "its interaction area \"" + area->name + "\" acts nowhere: " + why);
            return;
        }
        for (const FacilityArea::Drawing& d : FacilityArea::Drawn(*area)) {
            const FacilityArea::Circle& c = d.circle;
            const float apart =
                game::LevelView::Flat(acts.centre, c.centre) +
                std::max({std::abs(acts.radius - c.radius), std::abs(acts.farthest - c.radius),
                          std::abs(acts.radius - c.farthest),
                          std::abs(acts.farthest - c.farthest)});
            if (apart > FacilityArea::kAgreement)
                Error(path, "its interaction area acts " + Span(acts) + " but \"" + d.object->name +
                                "\" is drawn " + Span(c) + ": they must agree within " +
                                Decimal(FacilityArea::kAgreement));
        }
    }

    // Plays the level from its start at `shape` with the guided bot and, every kSampleFrames
    // frames while the player is shown and no panel is open over the level, looks at what is
    // drawn over the world: nothing may cover the guidance target or the player.
    void CheckCovering(const std::string& level, const LevelChecks::Shape& shape) {
        ScratchFolder scratch;
        if (!scratch.Ok()) return;
        const FreshSettings settings(scratch.Path());
        const engine::Vec2 before = engine::Screen::Size();
        engine::Screen::SetSize(shape.width, shape.height);
        engine::Engine eng(engine::SceneLoader::Source());
        std::string error;
        if (!eng.LoadSceneNow(level, error)) {
            engine::Screen::SetSize(int(before.x), int(before.y));
            return;  // told by the checks of the level's start
        }
        engine::Scene* scene = eng.ActiveScene();
        std::ostringstream quiet;
        autoplay::GuideBot bot(quiet);
        const double start = engine::Time::UnscaledNow();
        bot.SceneLoaded(level, start);
        struct Seen {
            int frames = 0;
            double first = 0;
        };
        std::map<std::pair<std::string, std::string>, Seen> seen;  // (element, what) -> when
        int samples = 0;
        for (int frame = 0; frame < int(LevelChecks::kGuidedSeconds / kStep); ++frame) {
            bot.BeforeFrame(eng, engine::Time::UnscaledNow());
            eng.Frame(kStep);
            if (eng.ActiveScene() != scene) break;  // through the portal
            if (frame % LevelChecks::kSampleFrames != 0) continue;
            const double at = engine::Time::UnscaledNow() - start;
            samples += Sample(*scene, [&](const engine::SceneObject& element, const char* what) {
                Seen& s = seen[{element.Path(), what}];
                if (s.frames++ == 0) s.first = at;
            });
        }
        bot.Finish(engine::Time::UnscaledNow());
        engine::Screen::SetSize(int(before.x), int(before.y));
        for (const auto& [key, s] : seen) {
            char when[32];
            std::snprintf(when, sizeof when, "%.1f", s.first);
            Error(key.first, std::string("at ") + shape.name + " it covers " + key.second + " in " +
                                 std::to_string(s.frames) + " of " + std::to_string(samples) +
                                 " sampled frames of a guided run (first at " + when + " s)");
        }
    }

    // One sampled frame: calls `covered(element, what)` for each element drawn over the guidance
    // target or the player. Returns 1 when the frame was looked at.
    template <class F>
    static int Sample(engine::Scene& scene, F&& covered) {
        const engine::Canvas* level = nullptr;
        if (const game::WorldLabels* w = scene.FindObjectOfType<game::WorldLabels>())
            level = w->GetComponentInParent<engine::Canvas>();
        const game::PlayerCTRL* player = scene.FindObjectOfType<game::PlayerCTRL>();
        if (!level || !player) return 0;  // arriving or leaving
        const std::vector<engine::Canvas*> canvases = scene.FindObjectsOfType<engine::Canvas>();
        // A panel the player works in, open over the level (the upgrade panel), hides the world
        // on purpose.
        for (const engine::Canvas* c : canvases)
            if (c->IsRootCanvas() && c->IsEnabled() && c->sortingOrder > level->sortingOrder &&
                c->GetObject().GetComponentInChildren<engine::Selectable>())
                return 0;
        const game::ClearZones& zones = game::ClearZones::Read(scene);
        std::vector<const engine::SceneObject*> passing;
        for (const game::Successes* s : scene.FindObjectsOfType<game::Successes>())
            if (const engine::RectTransform* b = s->burst.Get()) passing.push_back(&b->GetObject());
        if (const game::IdleEngine* id = scene.FindObjectOfType<game::IdleEngine>())
            if (const engine::Image* curtain = id->curtain.Get())
                passing.push_back(&curtain->GetObject());
        const std::pair<const std::optional<Rect>*, const char*> keep[] = {
            {&zones.target, "the guidance target"}, {&zones.player, "the player"}};
        for (const engine::Canvas* c : canvases) {
            // The level's screen and what is drawn under it (a placing button); the canvas the
            // ship's coins fly over holds only flights.
            if (!c->IsRootCanvas() || !c->IsEnabled() || c->sortingOrder > level->sortingOrder ||
                (c != level && !c->GetObject().GetComponentInChildren<engine::Selectable>()))
                continue;
            for (const engine::Graphic* g :
                 c->GetObject().GetComponentsInChildren<engine::Graphic>()) {
                if (g->Alpha() < 0.05f || Passing(g->GetObject(), passing)) continue;
                const auto* rt = g->GetComponent<engine::RectTransform>();
                if (!rt) continue;
                const Rect r = rt->ScreenRect();
                if (r.width <= 0 || r.height <= 0) continue;  // moved aside out of sight
                for (const auto& [zone, what] : keep)
                    if (*zone && Covers(r, **zone)) covered(Holder(*g), what);
            }
        }
        return 1;
    }

  private:
    static std::string Decimal(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }
    static std::string Span(const game::FacilityArea::Circle& c) {
        const std::string r = c.farthest - c.radius > 0.005f
                                  ? Decimal(c.radius) + " to " + Decimal(c.farthest)
                                  : Decimal(c.radius);
        return r + " round (" + Decimal(c.centre.x) + ", " + Decimal(c.centre.z) + ")";
    }

    std::string file_;
    std::vector<std::string>& errors_;
    std::set<std::string> seen_;
};

}  // namespace

const std::vector<LevelChecks::Shape>& LevelChecks::Shapes() {
    static const std::vector<Shape> shapes = {
        {"16:9", 1920, 1080}, {"4:3", 1600, 1200}, {"21:9", 2520, 1080}, {"9:16", 1080, 1920}};
    return shapes;
}

int LevelChecks::Run(const fs::path& assetsDir, std::vector<std::string>& errors) {
    const fs::path previousRoot = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(assetsDir);
    int checked = 0;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(assetsDir / "scenes", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json" && it->path().stem().string().rfind("Level", 0) == 0)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string shown = "scenes/" + file.filename().string();
        ScratchFolder scratch;
        if (!scratch.Ok()) {
            errors.push_back(shown + ": no scratch folder to start the level in");
            continue;
        }
        engine::Engine eng(engine::SceneLoader::Source());
        std::string error;
        if (!eng.LoadSceneNow(file.stem().string(), error)) {
            errors.push_back(shown + ": the level does not start: " + error);
            continue;
        }
        ++checked;
        engine::Scene& scene = *eng.ActiveScene();
        Checker c(shown, errors);
        const game::PlayerCTRL* player = scene.FindObjectOfType<game::PlayerCTRL>(true);
        const Vec3 start = player ? player->GetTransform().Position() : Vec3(0);
        c.Frames(eng, 2);
        c.CheckLabels(scene);
        c.CheckWays(eng, scene, start);
        c.CheckScreen(eng, scene);
        c.CheckAreas(scene);
        for (const Shape& shape : Shapes()) c.CheckCovering(file.stem().string(), shape);
    }
    engine::AssetDatabase::SetRoot(previousRoot);
    return checked;
}

}  // namespace app
