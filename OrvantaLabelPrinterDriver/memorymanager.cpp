/*
 * Pairs LocalAlloc with LocalFree; a failed allocation leaves the caller's pointer null.
 */
#include "memorymanager.h"

#include "lasterror.h"
#include "platform/com.h"

bool MemoryManager::AllocMemory(void **memory, unsigned long byteCount)
{
    if (!memory)
        return false;
    *memory = LocalAlloc(LMEM_FIXED, byteCount);
    return *memory != nullptr;
}

void MemoryManager::FreeMemory(void **memory)
{
    if (!memory)
        return;
    // LocalFree accepts null, so freeing an already cleared pointer is harmless.
    LocalFree(*memory);
    *memory = nullptr;
}
