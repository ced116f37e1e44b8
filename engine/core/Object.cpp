/*
 * Ties an object's lifetime to a registry slot: construction takes one, destruction gives it back.
 * Freed slots are reused, last freed first, before the table grows. The generation moves on at the
 * freeing, so old handles fail even while the slot is empty.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/ObjectRegistry.h"

namespace engine {

Object::Object() {
    ObjectRegistry::Register(this, slot_, generation_);
}

Object::~Object() {
    ObjectRegistry::Unregister(slot_);
}

void Object::Reissue() {
    // Register takes back the slot just freed, so slot 7 at generation 3 becomes slot 7 at
    // generation 4.
    ObjectRegistry::Unregister(slot_);
    ObjectRegistry::Register(this, slot_, generation_);
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static auto* freeList = new std::vector<uint32_t>();  // never freed, like the slots
    return *freeList;
}

void ObjectRegistry::Register(Object* object, uint32_t& slot, uint32_t& generation) {
    auto& freeList = FreeList();
    if (!freeList.empty()) {
        slot = freeList.back();
        freeList.pop_back();
    } else {
        if (size_ == 0) size_ = 1;  // slot 0 stays unused
        if (size_ >= capacity_) {
            const uint32_t grown = capacity_ ? capacity_ * 2 : 1024;
            auto* bigger = new Entry[grown];
            if (entries_) std::copy(entries_, entries_ + capacity_, bigger);
            delete[] entries_;
            entries_ = bigger;
            capacity_ = grown;
            freeList.reserve(grown);  // every slot can be freed without the list growing
        }
        slot = size_++;
    }
    entries_[slot].object = object;
    generation = entries_[slot].generation;
}

void ObjectRegistry::Unregister(uint32_t slot) {
    Entry& e = entries_[slot];
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;  // 0 is reserved for "no handle"
    FreeList().push_back(slot);
}

size_t ObjectRegistry::LiveCount() {
    // Leaves out the unused slot 0: a size of 6 with 2 free slots means 3 live objects.
    return size_ == 0 ? 0 : size_ - 1 - FreeList().size();
}

}  // namespace engine
