/*
 * Calls go through Live(), which locks the weak record and compares generations, so a handle whose
 * record was recycled behaves like an empty one.
 */
#include "engine/tween/TweenHandle.h"

namespace engine {

std::shared_ptr<TweenManager::Record> TweenHandle::Live() const {
    auto r = record_.lock();
    if (r && r->generation != generation_) r.reset();
    return r;
}

bool TweenHandle::IsPlaying() const {
    auto r = Live();
    return r && r->Playing();
}

void TweenHandle::Kill() {
    // Only marks the record; the manager's sweep in Tick retires it.
    if (auto r = Live()) r->killed = true;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto r = Live(); r && r->Playing()) r->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto r = Live(); r && r->Playing()) r->onComplete = std::move(fn);
    return *this;
}

}  // namespace engine
