// IdleEngine: the game manager of a level scene. Sections:
//   - the resource wallet and its four operations (CheckValid, Consume, Exchange, Collect);
//     every change refreshes the dashboard
//   - the creation step (editor lists into maps, a wallet entry for every resource kind)
//   - the level start (frame rate, dashboard, level label)
//   - the dashboard: one entry per kind with an icon (InitDashBoard, UpdateDashBoard)
//   - the debug keys "r", "t", "space" and "c"
//   - the arrival sequence: the player steps out of the arrival portal (fresh level only)
// Other components find the scene's single IdleEngine and read `resources` at each use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/OrderedMap.h"
#include "game/core/Resource.h"
#include "game/core/Utils.h"
#include "game/facilities/FacilityKinds.h"

namespace game {

class Facility;
class PlayerCTRL;
class Upgrades;
class SaveWriter;

class IdleEngine : public engine::Component {
  public:
    IdleEngine();
    ~IdleEngine() override;

    /// The dashboard icon of a resource kind.
    struct ResourceImages {
        Resource::Type type = Resource::Type::Coin;
        engine::AssetRef<engine::Sprite> sprite;
    };

    /// Tag of the icon image inside a dashboard entry template.
    static constexpr std::string_view kDashBoardImageTag = "DashBoardImage";
    /// Runs after the facilities, so their first-frame steps come before the level start.
    static constexpr int kExecutionOrder = 100;

    // Fields in editor order. Editor: filled by the scene data; built: made by this component.
    std::vector<ResourceImages> resourcesImagesTmp;  // editor, dashboard order
    OrderedMap<Resource::Type, engine::AssetRef<engine::Sprite>> resourceImages;  // built
    engine::TemplateRef resourceUIPrefab;  // editor: one entry
    OrderedMap<Resource::Type, engine::Handle<engine::SceneObject>> resourceUIs;  // built
    engine::Handle<engine::SceneObject> resourceHolder;  // editor: entry container
    std::vector<Utils::ResourceCount> resourcesTmp;      // editor: starting counts; then a mirror
    ResourceMap resources;                               // the wallet
    std::vector<Utils::FacilityElement> facilitiesTmp;   // editor
    Utils::FacilityMap facilities;                       // built
    engine::Handle<engine::Transform> stacking;          // editor
    bool autoCollect = false;
    float mineSpeed = 1.0f;
    int mineStrength = 0;
    int exchangeReduction = 0;
    engine::TemplateRef collectedGem;               // editor
    engine::Handle<engine::Image> curtain;          // editor
    engine::Handle<engine::Text> levelTxt;          // editor
    engine::Handle<engine::SceneObject> outPortal;  // editor
    engine::Handle<engine::Transform> globalCam;    // editor
    // Found at creation.
    engine::Handle<PlayerCTRL> player;
    engine::Handle<Upgrades> upgrades;  // searched on hidden objects too
    /// The facilities whose progress the save keeps (each says where: Facility::Profile().save),
    /// in hierarchy order: the first claimant of each field of the record (the igloo, the tent
    /// camp) and every one kept by instance id (the bridges).
    std::vector<engine::Handle<Facility>> saved;
    /// A coin or gem the level's scene places on the ground (a resource outside any facility,
    /// there when the level starts), and whether it was taken (credited) in this pass of the
    /// level. The save keeps each taken one in its id map (value 1), so it does not come back at
    /// a restart; the level change deletes the save, and the next pass has them all again.
    /// Resources made in play (thrown, mined, spawned) are not among them.
    struct LoosePickup {
        engine::Handle<Resource> resource;
        int id = 0;  // its object's instance id
        bool taken = false;
    };
    /// The level's loose pickups, in hierarchy order (found at creation).
    std::vector<LoosePickup> pickups;

    /// Creation step: editor lists into maps; every resource kind gets a wallet entry; finds
    /// the player, the upgrades, the facilities whose progress is saved and the loose pickups.
    void Awake() override;
    /// Level start: target frame rate 30, dashboard built, Load(), dashboard refreshed, level
    /// label shown.
    void Start() override;
    /// Debug keys, only with the debug tools on (--debug) and while the game is not paused: "r"
    /// reloads the scene, "t" saves and reloads it, "space" freezes or releases time, "c" adds
    /// a cart.
    void Update() override;
    /// Focus lost: Save(). Nothing when focus comes back.
    void OnApplicationFocus(bool focus) override;
    /// Paused: Save(). Nothing on resume.
    void OnApplicationPause(bool pause) override;
    /// Quit: Save().
    void OnApplicationQuit() override;

    /// Writes what carries across levels to the stored settings (Coin and, with an upgrade
    /// panel, the five upgrade levels), then the level's state to the save file (atomically;
    /// a failure is one error line and the old file stays).
    void Save();
    /// Level start: coins and upgrade levels from the stored settings (upgrades replayed one
    /// level at a time), then the save file: wallet (stored Coin wins; its gems are what the
    /// carts carry), player, carts with their gems, then the saved facilities: those with a
    /// field of their own (igloo, tent camp), then those kept by instance id (the bridges,
    /// rebuilt at once), then the loose pickups taken (gone). A restored place from which the
    /// level's start cannot be walked to is left for the nearest one that can (one log line).
    /// Without a file, or with one that cannot be read (logged and kept aside as
    /// saveFile.dat.corrupt), the arrival sequence.
    void Load();

    /// Pays `expense` when the wallet covers every entry (checked before any change), then
    /// refreshes the dashboard. False, with nothing changed, otherwise.
    bool Consume(const ResourceMap& expense);
    /// Consume of the one-entry expense {type: amount}, without building a map (payment steps
    /// run every tick and must not allocate).
    bool Consume(Resource::Type type, int amount) {
        return Exchange({type, amount}, std::nullopt, false);
    }
    /// Pays `rIn` and receives `rOut` when the wallet covers `rIn`. A dry run only answers
    /// whether it would; a real exchange refreshes the dashboard and always succeeds.
    bool Exchange(ResourceAmount rIn, std::optional<ResourceAmount> rOut, bool dryrun);
    /// Credits a collected resource without any check, then refreshes the dashboard. A loose
    /// pickup of the level counts as taken from then on.
    void Collect(const Resource& r);
    /// Mirrors the wallet into resourcesTmp and shows each dashboard entry's count.
    void UpdateDashBoard();

    /// Places a new facility from the `facilities` template of `type`, named after the type,
    /// at a random point 5 to 20 units around the world origin.
    void TapPlace(FacilityKinds::Type type);

    /// The count label of the dashboard entry of `type`; nullptr when the kind has no entry.
    engine::Text* DashBoardLabel(Resource::Type type) const;

    /// The text the level label shows for a level counter.
    static std::string LevelLabel(int level) { return "Level - " + std::to_string(level); }

    template <class B>
    static void Reflect(B& b) {
        b.OnePerScene();
        b.Field("resourcesImagesTmp", &IdleEngine::resourcesImagesTmp);
        b.Field("resourceUIPrefab", &IdleEngine::resourceUIPrefab);
        b.Field("resourceHolder", &IdleEngine::resourceHolder);
        b.Field("resourcesTmp", &IdleEngine::resourcesTmp);
        b.Field("facilitiesTmp", &IdleEngine::facilitiesTmp);
        b.Field("stacking", &IdleEngine::stacking);
        b.Field("autoCollect", &IdleEngine::autoCollect);
        b.Field("mineSpeed", &IdleEngine::mineSpeed);
        engine::FieldInRange(b, &IdleEngine::mineSpeed, 0.001f, 100.0f);
        b.Field("mineStrength", &IdleEngine::mineStrength);
        engine::FieldInRange(b, &IdleEngine::mineStrength, 0, 1000);
        b.Field("exchangeReduction", &IdleEngine::exchangeReduction);
        engine::FieldInRange(b, &IdleEngine::exchangeReduction, 0, 1000);
        b.Field("collectedGem", &IdleEngine::collectedGem);
        b.Field("curtain", &IdleEngine::curtain);
        b.Field("levelTxt", &IdleEngine::levelTxt);
        b.Field("outPortal", &IdleEngine::outPortal);
        b.Field("globalCam", &IdleEngine::globalCam);
    }

  private:
    // What Save keeps from one save to the next (made at the first).
    std::unique_ptr<SaveWriter> saver_;

    /// The arrival sequence: the portal grows, the player appears and takes ten steps, the
    /// portal shrinks away.
    engine::Routine PlayerMoveCoroutine();
    bool CheckValid(const ResourceMap& expense) const;
    void InitDashBoard();
    static OrderedMap<Resource::Type, engine::AssetRef<engine::Sprite>> ListToDict(
        const std::vector<ResourceImages>& list);
    // wallet[type] += delta; a kind without an entry gets one, with one error line.
    void Credit(Resource::Type type, int delta, std::string_view operation);
};

}  // namespace game

template <>
struct engine::RecordTraits<game::IdleEngine::ResourceImages> {
    template <class B>
    static void Describe(B& b) {
        b.Field("type", &game::IdleEngine::ResourceImages::type);
        b.Field("sprite", &game::IdleEngine::ResourceImages::sprite);
    }
};
