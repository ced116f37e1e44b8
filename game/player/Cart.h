// Cart: one cart of the player's train. Its carried gems are hidden children of `resources`
// (so the gem count is that child count); `resourceShow` holds the fill visuals, one of which
// shows how full the cart is (chosen by PlayerCTRL::UpdateCart); its wheels turn on every
// trace step and its trails are laid only on snowy ground.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

class Cart : public engine::Component {
  public:
    /// Parent of the fill visuals (the entries of cartFills).
    engine::Handle<engine::Transform> resourceShow;
    /// Parent of the gem objects carried in this cart.
    engine::Handle<engine::Transform> resources;
    /// The wheel set, turned by Roll.
    engine::Handle<engine::Transform> wheels;
    /// Fill visuals for fill levels 0, 1 and 2; each has as many children as gems it shows.
    std::vector<engine::Handle<engine::SceneObject>> cartFills;
    /// Ground materials on which the cart's trails show.
    std::vector<engine::AssetRef<engine::Material>> snowyGround;

    /// Finds the cart's trail renderers (shown or not).
    void Awake() override;
    /// Looks for the terrain under the cart and lets its trails emit exactly on snowy ground.
    void Update() override;

    /// Turns the wheels by 10 degrees about their own x axis.
    void Roll();
    /// Gems carried: the children of `resources` not already destroyed (0 without one).
    int GemCount() const;
    /// Fill visual for `n` gems at `cartCapacity` per cart: the first of levels 0..L (L from
    /// the fill ratio) with at least n children, else L; -1 when n is 0.
    int FillIndexFor(int n, int cartCapacity) const;
    /// Hides every fill visual, then shows the one for the carried gems.
    void ShowFill(int cartCapacity);
    /// Index of the fill visual shown, or -1 when none is.
    int ShownFill() const;
    /// The ground material found this frame, or none.
    const engine::Material* GroundMaterial() const { return groundMat.get(); }

    /// Refuses a cart with fewer than three fill visuals (one per third of its load).
    void Validate(std::vector<std::string>& errors) const override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("resourceShow", &Cart::resourceShow);
        b.Field("resources", &Cart::resources);
        b.Field("wheels", &Cart::wheels);
        b.Field("cartFills", &Cart::cartFills);
        b.Field("snowyGround", &Cart::snowyGround);
    }

  private:
    std::shared_ptr<const engine::Material> groundMat;
    // Found once: walking the cart's tree every frame (its carried gems included) cost more
    // than everything else a cart does.
    std::vector<engine::Handle<engine::TrailRenderer>> trails;
};

}  // namespace game
