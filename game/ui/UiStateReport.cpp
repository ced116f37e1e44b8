// The screen's keys of the headless state summary:
//   camera: {"framesChecked": n, "playerOutside": n, "firstOutside": s or null}: frames of the
//           whole run in which a camera rig looked for the shown player, those in which the
//           player's centre was off the screen, and the unscaled time of the first of them
//   guide:  {"step": "Mine", "target": PATH, "arrow": [x, y, z] or null, "ring": [x, y, z] or
//           null, "buttonHint": true/false}
//   labels: [{"owner": PATH, "caption": "Igloo", "value": "3/14", "rect": [x, y, w, h]}, ...]:
//           the world labels on the screen
//   pops:   ["+3", ...]: the gains rising on the screen
//   settingsScreen: {"open": bool, "page": n, "rows": [the labels of the rows shown], "sound":
//           bool, "soundVolume": 0..100, "ambienceVolume": 0..100, "haptics": bool, "hints":
//           bool, "fullscreen": bool, "status": the outcome line, "gear": [x, y, w, h],
//           "controls": {path: [x, y, w, h]} of every shown control while open}: rectangles in
//           screen pixels, origin bottom left
//   debugTools: {"on": bool (--debug), "shown": [paths of the developer's objects on screen]}
//   zones:  {"target": [x, y, w, h] or null, "player": [x, y, w, h] or null}: what the screen
//           keeps clear (ClearZones), in pixels
//   successes: [{"scene": "Level1", "text": "Bridge built", "time": s}, ...]: the banners of
//           finished constructions the whole run showed (the newest 1,000)
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/platform/AppShell.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/CameraRig.h"
#include "game/ui/ClearZones.h"
#include "game/ui/DebugOnly.h"
#include "game/ui/FeedbackPops.h"
#include "game/ui/Guide.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/Successes.h"
#include "game/ui/WorldLabels.h"

namespace game {
namespace {

nlohmann::json Box(const std::optional<engine::Rect>& r) {
    if (!r) return nullptr;
    return {r->x, r->y, r->width, r->height};
}

nlohmann::json Point(const engine::SceneObject* o) {
    if (!o) return nullptr;
    const engine::Vec3 p = o->GetTransform().Position();
    return {p.x, p.y, p.z};
}

// A row's words: its shown texts, in order, joined ("Sound volume 80").
void RowWords(const engine::SceneObject& o, std::string& out) {
    if (!o.ActiveInHierarchy()) return;
    if (const auto* t = o.GetComponent<engine::Text>(); t && !t->text.empty())
        out += (out.empty() ? "" : " ") + t->text;
    for (const engine::Transform* child : o.GetTransform().Children())
        RowWords(child->GetObject(), out);
}

nlohmann::json RectOf(const engine::SceneObject& o) {
    const auto* rt = o.GetComponent<engine::RectTransform>();
    if (!rt) return nullptr;
    const engine::Rect r = rt->ScreenRect();
    return {r.x, r.y, r.width, r.height};
}

std::string RowLabel(const engine::SceneObject& row) {
    std::string out;
    RowWords(row, out);
    return out;
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return;
    const CameraRig::Tally& t = CameraRig::ProcessTally();
    if (t.checked > 0)
        out["camera"] = {{"framesChecked", t.checked},
                         {"playerOutside", t.outside},
                         {"firstOutside",
                          t.firstOutside < 0 ? nlohmann::json() : nlohmann::json(t.firstOutside)}};
    if (const Guide* g = scene->FindObjectOfType<Guide>(true))
        out["guide"] = {{"step", GuidePlan::Name(g->Step())},
                        {"target", g->TargetPath()},
                        {"arrow", Point(g->ShownArrow())},
                        {"ring", Point(g->ShownRing())},
                        {"buttonHint", g->ShownButtonHint() != nullptr}};
    if (const WorldLabels* w = scene->FindObjectOfType<WorldLabels>(true)) {
        nlohmann::json labels = nlohmann::json::array();
        for (const WorldLabels::Shown& l : w->ShownLabels())
            labels.push_back({{"owner", l.owner},
                              {"caption", l.caption},
                              {"value", l.value},
                              {"rect", {l.rect.x, l.rect.y, l.rect.width, l.rect.height}}});
        out["labels"] = std::move(labels);
    }
    if (const FeedbackPops* p = scene->FindObjectOfType<FeedbackPops>(true))
        out["pops"] = p->ShownTexts();
    if (const SettingsScreen* s = scene->FindObjectOfType<SettingsScreen>(true)) {
        nlohmann::json rows = nlohmann::json::array();
        if (s->IsOpen())
            for (const auto& r : s->rows)
                if (const engine::RectTransform* rt = r.Get(); rt && rt->GetObject().ActiveSelf())
                    rows.push_back(RowLabel(rt->GetObject()));
        nlohmann::json controls = nlohmann::json::object();
        if (const engine::SceneObject* screen = s->screen.Get(); screen && s->IsOpen())
            for (const engine::Selectable* c :
                 screen->GetComponentsInChildren<engine::Selectable>())
                controls[c->GetObject().Path()] = RectOf(c->GetObject());
        out["settingsScreen"] = {
            {"open", s->IsOpen()},
            {"page", s->Page()},
            {"rows", std::move(rows)},
            {"sound", SettingsScreen::SoundOn()},
            {"soundVolume", SettingsScreen::Volume(SettingsScreen::kSoundVolumeKey)},
            {"ambienceVolume", SettingsScreen::Volume(SettingsScreen::kAmbienceVolumeKey)},
            {"haptics", SettingsScreen::HapticsOn()},
            {"hints", SettingsScreen::HintsOn()},
            {"fullscreen", engine::AppShell::Current().Fullscreen()},
            {"status", s->StatusText()},
            {"gear", RectOf(s->GetObject())},
            {"controls", std::move(controls)}};
    }
    nlohmann::json shown = nlohmann::json::array();
    for (const DebugOnly* d : scene->FindObjectsOfType<DebugOnly>(true))
        for (const auto& h : d->objects)
            if (const engine::SceneObject* o = h.Get(); o && o->ActiveInHierarchy())
                shown.push_back(o->Path());
    out["debugTools"] = {{"on", engine::Application::DebugTools()}, {"shown", std::move(shown)}};
    if (scene->FindSystem<ClearZones>()) {
        const ClearZones& z = ClearZones::Read(*scene);
        out["zones"] = {{"target", Box(z.target)}, {"player", Box(z.player)}};
    }
    nlohmann::json successes = nlohmann::json::array();
    for (const Successes::Record& r : Successes::ProcessLog())
        successes.push_back({{"scene", r.scene}, {"text", r.text}, {"time", r.time}});
    if (!successes.empty()) out["successes"] = std::move(successes);
}

const bool registered = [] {
    engine::StateReport::Add("game/ui", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
