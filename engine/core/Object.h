// Object: the base of everything a handle can point at (scene objects and components).
// Each live object owns one slot in the process-wide ObjectRegistry; the slot's generation
// changes when the object is deleted, which is how stale handles are detected.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Registry slot of this object (index part of every handle to it).
    uint32_t Slot() const { return slot_; }
    /// Generation of the slot while this object lives in it.
    uint32_t Generation() const { return generation_; }

    /// True once Destroy() was asked for; the object still exists until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

  protected:
    friend class Scene;
    bool destroyPending_ = false;

  private:
    /// A new slot generation for the same object: every handle to it resolves to none.
    void Reissue();

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
