#ifndef MEMORYMANAGER_H
#define MEMORYMANAGER_H

#include "nativeapi.h"

// The allocator the COM wrapper gives its driver in place of a 1C host's: blocks of the local
// heap, which the wrapper copies into COM strings and frees again.
class MemoryManager : public IMemoryManager
{
public:
    bool AllocMemory(void **memory, unsigned long byteCount) override;
    void FreeMemory(void **memory) override;
};

#endif // MEMORYMANAGER_H
