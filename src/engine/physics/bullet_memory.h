#pragma once
// Bullet's memory: its small blocks (the broadphase trees' nodes, above all) each on one cache
// line of a dense store of their own, rather than on one to two lines of the general heap,
// so that a ray or a tree update walking down a tree reads one line per node.

namespace engine {

// True once Bullet allocates through the store; it does so from before main on, so that no
// block is ever freed by another allocator than the one that made it.
bool bullet_memory_installed();

}  // namespace engine
