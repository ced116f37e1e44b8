/*
 * Keeps freed coroutine frames in per-thread linked lists, one per size class, and hands them out
 * again last in, first out. Allocate and Free derive the class from the same size, so a frame goes
 * back to a list whose requests it fits.
 */
#include <array>
#include <new>

#include "engine/routine/Routine.h"

namespace engine {

namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

// The link is written into the freed frame's own memory, so keeping a frame needs no extra
// allocation.
struct FreeFrame {
    FreeFrame* next;
};

struct Lists {
    std::array<FreeFrame*, kClasses> heads{};
    std::size_t count = 0;
    ~Lists();
};

// Frames freed after the lists went away (destruction at thread exit) go straight back.
thread_local bool listsAlive = true;

Lists::~Lists() {
    listsAlive = false;
    {
        for (FreeFrame*& head : heads)
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
    }
}

thread_local Lists lists;

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep;
}  // 1..; 0 unused

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || !listsAlive) return ::operator new(size);
    if (FreeFrame* f = lists.heads[c]) {
        lists.heads[c] = f->next;
        --lists.count;
        return f;
    }
    // Allocated at the full class size so that a later request of the same class fits: 100 bytes
    // gives class 2 and a 128-byte block.
    return ::operator new(c* kStep);
}

void RoutineFramePool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || !listsAlive) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = lists.heads[c];
    lists.heads[c] = f;
    ++lists.count;
}

std::size_t RoutineFramePool::FreeFrames() {
    return lists.count;
}

}  // namespace engine
