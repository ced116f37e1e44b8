// TweenManager: the running tweens of one scene, advanced once per frame after the timed
// sequences. The tween API itself is in Tween.h.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    /// Advances every tween by `dt` scaled seconds; removes finished tweens and tweens whose
    /// target has been destroyed.
    void Tick(float dt);
    void Clear();
    size_t Count() const;

    struct Impl;
    Impl& Internals() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
