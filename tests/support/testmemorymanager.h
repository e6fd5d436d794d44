#ifndef TESTMEMORYMANAGER_H
#define TESTMEMORYMANAGER_H

#include "nativeapi.h"

#include <QSet>

// The host's allocator as the tests play it: malloc'd blocks that the test owns and frees at the
// end, and a switch that makes every further request fail.
class TestMemoryManager : public IMemoryManager
{
public:
    ~TestMemoryManager() override;

    bool AllocMemory(void **memory, unsigned long byteCount) override;
    void FreeMemory(void **memory) override;

    int liveBlocks() const { return blocks.size(); }

    bool refusing = false;
    int allocations = 0;
    unsigned long lastByteCount = 0;

private:
    QSet<void *> blocks;
};

#endif // TESTMEMORYMANAGER_H
