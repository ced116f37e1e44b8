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
    /// Resolves (slot, generation) to the live object or nullptr. O(1).
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        auto& slots = Slots();
        if (slot >= slots.size()) return nullptr;
        const Entry& e = slots[slot];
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
    static std::vector<Entry>& Slots();
    static std::vector<uint32_t>& FreeList();
    static void Register(Object* object, uint32_t& slot, uint32_t& generation);
    static void Unregister(uint32_t slot);
};

}  // namespace engine
