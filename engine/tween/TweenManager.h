// TweenManager: the running tweens of one scene, a scene system (made with the scene's first
// tween) whose frame step advances them, after the timed sequences and before the other systems
// step. The tween API itself is in Tween.h; handles to single tweens in TweenHandle.h.
// Ended records are kept and reused by later tweens (a generation tells a handle whether its
// record still holds its tween), so a scene that starts tweens all the time settles to no
// allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenHandle;

class TweenManager : public SceneSystem {
  public:
    /// Before the other systems: what a tween moved this frame is where navigation finds it.
    static constexpr int kStepOrder = -100;

    /// One tween: what it drives, where it goes, how far it is.
    struct Record {
        enum class Kind : uint8_t {
            Position,
            LocalPosition,
            Rotation,
            LocalRotation,
            LocalScale,
            Alpha,
            SizeDelta
        };
        Kind kind = Kind::Position;
        Handle<Component> target;  // a Transform, Graphic or RectTransform, as `kind` says
        Vec4 from{0};              // read at the first tick (quaternions as x, y, z, w)
        Vec4 to{0};
        float duration = 0;
        float elapsed = 0;
        Ease ease = Ease::OutQuad;
        uint64_t createdFrame = 0;  // the tween sits out the tween phase of this frame
        bool started = false;
        bool killed =
            false;  // by Kill(), by its target going away or by Clear(): no completion call
        bool finished = false;
        std::function<void()> onComplete;
        uint32_t generation = 0;  // set by the manager: one more each time the record is reused

        /// Target still there and not about to be destroyed.
        bool TargetAlive() const;
        bool Playing() const { return !killed && !finished && TargetAlive(); }
    };

    explicit TweenManager(Scene& scene);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances every tween by `dt` scaled seconds (tweens created in this frame wait for the
    /// next one); removes finished tweens and tweens whose target has gone. No allocation.
    void Tick(float dt);
    void FrameStep(float dt) override { Tick(dt); }
    int StepOrder() const override { return kStepOrder; }
    /// Drops every tween without completing it (scene teardown). Safe inside Tick.
    void Clear();
    /// Tweens still playing.
    size_t Count() const;

    /// Takes a new tween and returns its handle. Called by Tween.
    TweenHandle Add(Record record);
    /// Kills every playing tween on `target`; returns how many.
    int KillTarget(const Component& target);

  private:
    std::vector<std::shared_ptr<Record>> records_;
    std::vector<std::shared_ptr<Record>> spare_;  // ended records, for the next Add
    bool ticking_ = false;
};

}  // namespace engine
