// Watched<T>: an editor field whose owner hears of every new value, so a part that depends on
// it (the physics world on a collider's size) looks again only after a change instead of
// comparing every field each step. Reads as a T; assignments tell the owner
// (Component::FieldChanged) when the value differs. The owner is fixed at construction:
//
//   Watched<Vec3> size{*this, Vec3(1)};
//   box->size = Vec3(2, 1, 1);   // the collider is rebuilt at the next physics step
//   const Vec3 s = box->size;
//
// The loader reads and writes it with T's field codec and rules.
#pragma once

#include <utility>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Watched {
  public:
    using value_type = T;

    Watched(Component& owner, T value) : value_(std::move(value)), owner_(&owner) {}
    Watched(const Watched&) = delete;

    Watched& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            owner_->FieldChanged();
        }
        return *this;
    }
    Watched& operator=(const Watched& other) { return *this = other.value_; }

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

  private:
    T value_;
    Component* owner_;
};

}  // namespace engine
