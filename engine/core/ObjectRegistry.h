// ObjectRegistry: process-wide slot table behind every Handle. Slots are reused; each reuse
// bumps the generation, so a handle to a deleted object resolves to none instead of to
// whatever took its slot.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object;

class ObjectRegistry {
  public:
    /// Resolves (slot, generation) to the live object or nullptr. O(1), inlined: a bounds
    /// check and one compare.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= size_) return nullptr;
        const Entry& e = entries_[slot];
        return e.generation == generation ? e.object : nullptr;
    }

    /// Number of live objects (for tests and leak checks).
    static size_t LiveCount();

  private:
    friend class Object;
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<uint32_t>& FreeList();
    static void Register(Object* object, uint32_t& slot, uint32_t& generation);
    static void Unregister(uint32_t slot);

    // A plain array, constant-initialised and never freed, so handles resolve without a guard
    // or a call, also while statics are torn down. Slot 0 is never used: a zero handle is none.
    static inline Entry* entries_ = nullptr;
    static inline uint32_t size_ = 0;
    static inline uint32_t capacity_ = 0;
};

}  // namespace engine
