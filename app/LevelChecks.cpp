#include "app/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Font.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityArea.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/levels/LevelView.h"
#include "game/persistence/SaveNotices.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/ConfirmDialog.h"
#include "game/ui/FeedbackPops.h"
#include "game/ui/Guide.h"
#include "game/ui/NoticeBoard.h"
#include "game/ui/SettingsScreen.h"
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

  private:
    fs::path path_;
    fs::path previous_;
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

bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - kTolerance && r.y >= box.y - kTolerance &&
           r.x + r.width <= box.x + box.width + kTolerance &&
           r.y + r.height <= box.y + box.height + kTolerance;
}

// Parts that code places while the game runs (and keeps inside the screen itself).
bool PlacedByCode(const engine::SceneObject& o,
                  const std::vector<const engine::SceneObject*>& rings) {
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const engine::SceneObject& a = t->GetObject();
        if (a.GetComponent<engine::FloatingJoystick>() || a.GetComponent<game::WorldLabels>() ||
            a.GetComponent<game::FeedbackPops>())
            return true;
        if (std::find(rings.begin(), rings.end(), &a) != rings.end()) return true;
    }
    return false;
}

// The nearest picture above `o`, which a text is drawn on.
const engine::RectTransform* Backdrop(const engine::SceneObject& o) {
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
        std::vector<const engine::SceneObject*> rings;
        for (const game::Guide* g : scene.FindObjectsOfType<game::Guide>(true))
            if (const engine::RectTransform* r = g->buttonHint.Get())
                rings.push_back(&r->GetObject());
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
                CheckShown(scene, shape, rings);
            }
        }
        for (game::NoticeBoard* b : boards) b->Preview({}, false);
        engine::Screen::SetSize(int(before.x), int(before.y));
        for (game::SettingsScreen* s : scene.FindObjectsOfType<game::SettingsScreen>(true))
            s->Resume();
        engine::AppShell::Headless().offers = engine::AppShell::Offers{true, true, false};
    }

    void CheckShown(engine::Scene& scene, const LevelChecks::Shape& shape,
                    const std::vector<const engine::SceneObject*>& rings) {
        const Rect screen{0, 0, float(shape.width), float(shape.height)};
        for (engine::RectTransform* rt : scene.FindObjectsOfType<engine::RectTransform>(true)) {
            const engine::SceneObject& o = rt->GetObject();
            const engine::Graphic* g = o.GetComponent<engine::Graphic>();
            if (!g || !rt->GetCanvas() || PlacedByCode(o, rings)) continue;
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
        if (!font) return;
        const float px = float(text.ComputedFontSize());
        const int lines = 1 + int(std::count(text.text.begin(), text.text.end(), '\n'));
        const engine::Vec2 box = rt.RectSize();
        const float w = font->MeasureWidth(text.text, px), h = font->LineHeight(px) * float(lines);
        const std::string path = text.GetObject().Path();
        if (w > box.x + kTolerance || h > box.y + kTolerance)
            Error(path, "the text \"" + text.text + "\" does not fit its box (" + Fixed(w) + " x " +
                            Fixed(h) + " in " + Fixed(box.x) + " x " + Fixed(box.y) + ")");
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
    }
    engine::AssetDatabase::SetRoot(previousRoot);
    return checked;
}

}  // namespace app
