#include "engine/tween/TweenManager.h"

#include <vector>

namespace engine {

struct TweenManager::Impl {
    std::vector<int> placeholder;
};

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;
void TweenManager::Tick(float) {}
void TweenManager::Clear() { impl_->placeholder.clear(); }
size_t TweenManager::Count() const { return impl_->placeholder.size(); }

}  // namespace engine
