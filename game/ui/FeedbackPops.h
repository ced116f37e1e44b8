// FeedbackPops: shows what was earned where it was earned. When the wallet gains coins or gems,
// a "+3" with the resource's icon rises and fades over the place it came from (the area of the
// crystal being mined or of the ship being traded with, else the player), and the dashboard
// entry of that resource gives a short pulse. Gains that come in quick succession (a crystal's
// pieces, a tenth of a second apart) add up in one pop. Faded pops are kept hidden and shown
// again for later gains. Sounds and haptics stay with the facilities that give them.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "game/core/Resource.h"

namespace engine {
class Camera;
class Graphic;
}  // namespace engine

namespace game {

class IdleEngine;

class FeedbackPops : public engine::Component {
  public:
    /// After the camera rig, so the pops stand where the camera looks this frame.
    static constexpr int kExecutionOrder = -400;
    /// Gains closer together than this add up in the same pop.
    static constexpr double kMergeSeconds = 0.4;
    /// Length of the dashboard entry's pulse.
    static constexpr float kPulseSeconds = 0.3f;

    /// One pop (Pop template: children "Icon" and "Text").
    engine::TemplateRef popPrefab;
    float seconds = 1.1f;
    /// Canvas units a pop rises over its life.
    float rise = 110;

    template <class B>
    static void Reflect(B& b) {
        b.Field("popPrefab", &FeedbackPops::popPrefab);
        b.Field("seconds", &FeedbackPops::seconds);
        b.Field("rise", &FeedbackPops::rise);
    }

    void Start() override;
    void LateUpdate() override;

    /// The pops on the screen now, as their texts ("+3"), oldest first.
    std::vector<std::string> ShownTexts() const;

  private:
    struct Pop {
        engine::Handle<engine::SceneObject> ui;
        Resource::Type type = Resource::Type::Coin;
        int amount = 0;
        double born = 0;
        engine::Vec3 from{0};  // world point it rises over
    };
    engine::Vec3 SourceOf(Resource::Type type) const;
    void Spawn(Resource::Type type, int amount, double now);
    /// A faded pop of this kind shown again, or nullptr when none is kept.
    engine::SceneObject* TakeSpare(Resource::Type type);
    void Animate(double now);

    engine::Handle<IdleEngine> id_;
    engine::Handle<engine::Camera> camera_;
    std::map<Resource::Type, int> last_;
    struct Pulse {
        bool on = false;  // kept when done, so a later pulse needs no new entry
        double start = 0;
        engine::Vec3 scale{1};  // the entry's own scale
    };
    std::map<Resource::Type, Pulse> pulses_;
    std::vector<Pop> pops_;
    /// Pops that have faded, hidden, by kind (the icon stays right): the next gain of that kind
    /// shows one again instead of building a new one, so a busy level builds none.
    std::map<Resource::Type, std::vector<engine::Handle<engine::SceneObject>>> spare_;
    std::vector<engine::Graphic*> graphics_;  // one pop's pictures, reused every frame
    bool primed_ = false;
};

}  // namespace game
