// TweenHandle: the caller's grip on one tween. It never keeps the tween alive: once the tween
// ends, is killed or its scene goes, the handle reports not playing and ignores changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/TweenManager.h"

namespace engine {

class TweenHandle {
  public:
    TweenHandle() = default;

    /// True from creation until the tween finishes, is killed or loses its target; false for a
    /// default handle.
    bool IsPlaying() const;
    /// Stops the tween where it is; its completion callback is not called.
    void Kill();
    /// Sets the easing curve (takes effect from the next tick). No-op once it stopped playing.
    TweenHandle& SetEase(Ease ease);
    /// Called once when the tween reaches its end normally (not when killed). Replaces an
    /// earlier callback. No-op once it stopped playing.
    TweenHandle& OnComplete(std::function<void()> fn);

  private:
    friend class TweenManager;
    TweenHandle(std::weak_ptr<TweenManager::Record> record, uint32_t generation)
        : record_(std::move(record)), generation_(generation) {}
    // The record while it still holds this handle's tween (records are reused), else null.
    std::shared_ptr<TweenManager::Record> Live() const;

    std::weak_ptr<TweenManager::Record> record_;
    uint32_t generation_ = 0;
};

}  // namespace engine
