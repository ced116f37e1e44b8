#include "engine/tween/TweenHandle.h"

namespace engine {

bool TweenHandle::IsPlaying() const {
    auto r = record_.lock();
    return r && r->Playing();
}

void TweenHandle::Kill() {
    if (auto r = record_.lock()) r->killed = true;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto r = record_.lock(); r && r->Playing()) r->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto r = record_.lock(); r && r->Playing()) r->onComplete = std::move(fn);
    return *this;
}

}  // namespace engine
