#include "engine/physics/BulletMemory.h"

#include <cstdint>
#include <cstring>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

bool Aligned(const void* p, std::uintptr_t a) {
    return reinterpret_cast<std::uintptr_t>(p) % a == 0;
}

// Bullet's blocks come back for reuse by size class; what is too large for a class goes to the
// C library. Every block keeps the alignment Bullet asked for and its whole size.
TEST(BulletMemoryTest, FreedBlocksAreReusedAndKeepTheirAlignment) {
    ASSERT_TRUE(BulletMemory::Installed());
    struct Case {
        size_t size;
        int alignment;
        bool kept;
    };
    for (const Case c : {Case{1, 16, true}, Case{48, 16, true}, Case{700, 64, true},
                         Case{2000, 16, true}, Case{100000, 16, false}}) {
        SCOPED_TRACE(c.size);
        void* a = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(Aligned(a, static_cast<std::uintptr_t>(c.alignment)));
        std::memset(a, 0xab, c.size);  // the whole block is usable
        const size_t before = BulletMemory::FreeBlocks();
        btAlignedFree(a);
        EXPECT_EQ(BulletMemory::FreeBlocks(), before + (c.kept ? 1 : 0));
        void* b = btAlignedAlloc(c.size, c.alignment);
        if (c.kept) {
            EXPECT_EQ(b, a) << "the freed block serves the next request of its class";
        }
        EXPECT_EQ(BulletMemory::FreeBlocks(), before);
        btAlignedFree(b);
    }
}

}  // namespace
}  // namespace engine
