#include "engine/core/Object.h"

#include "engine/core/ObjectRegistry.h"

namespace engine {

Object::Object() { ObjectRegistry::Register(this, slot_, generation_); }

Object::~Object() { ObjectRegistry::Unregister(slot_); }

std::vector<ObjectRegistry::Entry>& ObjectRegistry::Slots() {
    static std::vector<Entry> slots(1);  // slot 0 is never used, so a zero handle is none
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> freeList;
    return freeList;
}

void ObjectRegistry::Register(Object* object, uint32_t& slot, uint32_t& generation) {
    auto& slots = Slots();
    auto& freeList = FreeList();
    if (!freeList.empty()) {
        slot = freeList.back();
        freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot].object = object;
    generation = slots[slot].generation;
}

void ObjectRegistry::Unregister(uint32_t slot) {
    auto& e = Slots()[slot];
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;  // 0 is reserved for "no handle"
    FreeList().push_back(slot);
}

size_t ObjectRegistry::LiveCount() {
    return Slots().size() - 1 - FreeList().size();
}

}  // namespace engine
