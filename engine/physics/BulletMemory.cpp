#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>

namespace engine {

namespace {

constexpr std::size_t kStep = 32;
constexpr std::size_t kClasses = 65;  // 1..64: up to 2 KiB; 0 marks a block of the C library
// Each block starts with its class, padded so that what Bullet gets stays 16-byte aligned.
constexpr std::size_t kHeader = 16;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t count = 0;
    ~Lists();
};

// Blocks freed after this thread's lists went away (thread exit) go straight back.
thread_local bool listsAlive = true;
thread_local Lists lists;

Lists::~Lists() {
    listsAlive = false;
    for (FreeBlock*& head : heads)
        while (head) {
            FreeBlock* next = head->next;
            std::free(head);
            head = next;
        }
}

void* Allocate(std::size_t size) {
    const std::size_t c = (size + kStep - 1) / kStep;
    void* base = nullptr;
    if (c == 0 || c >= kClasses) {
        base = std::malloc(kHeader + size);
        if (!base) return nullptr;
        *static_cast<std::size_t*>(base) = 0;
    } else {
        if (FreeBlock* f = listsAlive ? lists.heads[c] : nullptr) {
            lists.heads[c] = f->next;
            --lists.count;
            base = f;
        } else {
            base = std::malloc(kHeader + c * kStep);
            if (!base) return nullptr;
        }
        *static_cast<std::size_t*>(base) = c;
    }
    return static_cast<char*>(base) + kHeader;
}

void Free(void* p) {
    if (!p) return;
    void* base = static_cast<char*>(p) - kHeader;
    const std::size_t c = *static_cast<std::size_t*>(base);
    if (c == 0 || !listsAlive) {
        std::free(base);
        return;
    }
    auto* f = static_cast<FreeBlock*>(base);
    f->next = lists.heads[c];
    lists.heads[c] = f;
    ++lists.count;
}

// Before main: Bullet has allocated nothing yet.
const bool installed = [] {
    btAlignedAllocSetCustom(&Allocate, &Free);
    return true;
}();

}  // namespace

bool BulletMemory::Installed() {
    return installed;
}

std::size_t BulletMemory::FreeBlocks() {
    return listsAlive ? lists.count : 0;
}

}  // namespace engine
