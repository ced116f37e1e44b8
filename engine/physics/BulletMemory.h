// BulletMemory: the memory Bullet allocates, recycled. Bullet takes every block through one
// pair of functions (btAlignedAllocSetCustom); these keep freed small blocks in per-thread free
// lists by size class (32-byte steps up to 2 KiB; larger blocks go to the C library), so a
// world whose bodies and colliders come and go (pieces mined, gems carried, carts dropped)
// settles to no allocation once its busiest moment has been seen. Installed once per process
// before main, so no block Bullet ever frees came from another allocator.
#pragma once

#include <cstddef>

namespace engine {

class BulletMemory {
  public:
    /// True once the functions are Bullet's (always, after static initialisation); a caller's
    /// reference also keeps this file's installer in the program.
    static bool Installed();
    /// Freed blocks kept for reuse on this thread, all classes together.
    static std::size_t FreeBlocks();
};

}  // namespace engine
