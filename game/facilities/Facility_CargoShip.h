// Facility_CargoShip: the gem-for-coin trade. While the player stands in its area every
// operation tick takes `resourceIn` from the wallet and gives `resourceOut`, flies a coin image
// from the ship to the dashboard, and then takes the traded gem objects off the cart train.
// The exchange-rate upgrade (the game manager's exchangeReduction) first lowers the input down
// to one, then raises the output. Two labels at the ship show the current rate. The coin images
// are kept for reuse: one that has landed is hidden and flies again at a later exchange, so a
// trading ship settles to no allocation.
#pragma once

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"

namespace game {

class IdleEngine;

class Facility_CargoShip : public Facility {
  public:
    /// The base rate, editor data.
    struct ResourceConvert {
        Resource::Type typeIn = Resource::Type::Gem;
        int nIn = 0;
        Resource::Type typeOut = Resource::Type::Coin;
        int nOut = 0;
    };

    ResourceConvert convert;
    ResourceAmount resourceIn{Resource::Type::Gem, 0};   // current input of one exchange
    ResourceAmount resourceIn0{Resource::Type::Gem, 0};  // base input
    ResourceAmount resourceOut{Resource::Type::Coin, 0};
    ResourceAmount resourceOut0{Resource::Type::Coin, 0};
    /// The dashboard entry the coin image flies to.
    Resource::Type type = Resource::Type::Coin;
    engine::TemplateRef imagePrefab;
    engine::Handle<engine::Text> gemIn;
    engine::Handle<engine::Text> coinOut;
    engine::Handle<engine::Transform> rate;
    engine::Handle<engine::ParticleSystem> healBig;
    engine::Handle<engine::ParticleSystem> healOnce;

    /// Base creation step, then the rate pairs from `convert` and the lookups.
    void Awake() override;
    /// Rate labels and the sign turned to the camera, then the tick timers.
    void Update() override;
    /// resourceIn / resourceOut from the base rate and the game manager's exchangeReduction.
    void UpdateResourceIn();
    /// Restarts the two level-up particle effects.
    void LevelUp();

    void Validate(std::vector<std::string>& errors) const override;
    /// The coin of an exchange needs a canvas among the game manager's children, its image
    /// template and the main camera; without them it does not fly and the traded gems leave
    /// the carts at once.
    void ValidateSceneLinks(std::vector<std::string>& errors) const override;
    /// The first canvas among `manager`'s children (shown or not), or nullptr.
    static engine::Canvas* CanvasOf(const IdleEngine& manager);

    /// Where gems become coins: its pill "Trade" shows its rate (gems in, coins out, from its
    /// own texts), its label the same as "2->1".
    FacilityProfile Profile() const override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("convert", &Facility_CargoShip::convert);
        b.Field("type", &Facility_CargoShip::type);
        b.Field("imagePrefab", &Facility_CargoShip::imagePrefab);
        b.Field("gemIn", &Facility_CargoShip::gemIn);
        b.Field("coinOut", &Facility_CargoShip::coinOut);
        b.Field("rate", &Facility_CargoShip::rate);
        b.Field("healBig", &Facility_CargoShip::healBig);
        b.Field("healOnce", &Facility_CargoShip::healOnce);
        b.Method("LevelUp", &Facility_CargoShip::LevelUp);
    }

  protected:
    void Operate() override;

  private:
    engine::Routine CollectCoroutine();
    void PlayCoinSound();
    // A coin image on `canvas` as a fresh copy of the template would be: a kept one shown again
    // (last among its siblings, at the template's size) or a new copy.
    engine::SceneObject* TakeCoinImage(engine::Canvas& canvas);
    // The dashboard image the coin flies to, or nullptr.
    engine::Image* DashboardImage(const IdleEngine& manager);

    engine::Handle<engine::Canvas> idCanvas;
    engine::Handle<engine::Camera> cam;
    engine::Handle<AudioHolder> ah;
    std::vector<engine::Handle<engine::SceneObject>> coinImages;  // landed and hidden
    engine::Vec2 coinImageSize{0};  // a fresh copy's sizeDelta (the flight changes it)
    std::vector<engine::Image*> scratchImages;
};

}  // namespace game

template <>
struct engine::RecordTraits<game::Facility_CargoShip::ResourceConvert> {
    template <class B>
    static void Describe(B& b) {
        b.Field("typeIn", &game::Facility_CargoShip::ResourceConvert::typeIn);
        b.Field("nIn", &game::Facility_CargoShip::ResourceConvert::nIn);
        b.Field("typeOut", &game::Facility_CargoShip::ResourceConvert::typeOut);
        b.Field("nOut", &game::Facility_CargoShip::ResourceConvert::nOut);
    }
};
