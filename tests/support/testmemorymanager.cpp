/*
 * Tracks malloc'd blocks in a set, so FreeMemory releases a known block once and the destructor
 * frees whatever remains.
 */
#include "testmemorymanager.h"

#include <cstdlib>

TestMemoryManager::~TestMemoryManager()
{
    for (void *block : qAsConst(blocks))
        std::free(block);
}

bool TestMemoryManager::AllocMemory(void **memory, unsigned long byteCount)
{
    // Failed requests leave the counters as they were.
    if (refusing)
        return false;
    *memory = std::malloc(byteCount);
    if (!*memory)
        return false;
    blocks.insert(*memory);
    ++allocations;
    lastByteCount = byteCount;
    return true;
}

void TestMemoryManager::FreeMemory(void **memory)
{
    if (blocks.remove(*memory))
        std::free(*memory);
    *memory = nullptr;
}
