#include "faultinjection.h"

#include <atomic>
#include <cerrno>

namespace {

// The last point.
constexpr int pointCount = int(FaultPoint::RoomWait) + 1;

struct Fault
{
    bool armed = false;
    int after = 0;
    int times = 0;
    int error = 0;
    std::size_t limit = 0;
    bool cutShort = false; // with both an error and a limit: the first call was cut short
};

Fault faults[pointCount];
// The only cost of the hooks when no test has armed anything.
std::atomic<bool> anyArmed{ false };

} // namespace

void armFault(FaultPoint point, int after, int times, int error, std::size_t limit)
{
    faults[int(point)] = Fault{ true, after, times, error, limit, false };
    anyArmed = true;
}

void clearFaults()
{
    for (Fault &fault : faults)
        fault = Fault();
    anyArmed = false;
}

bool injectFault(FaultPoint point, std::size_t *limit)
{
    if (!anyArmed.load(std::memory_order_relaxed))
        return false;
    Fault &fault = faults[int(point)];
    if (!fault.armed || fault.times == 0)
        return false;
    if (fault.after > 0) {
        --fault.after;
        return false;
    }
    if (fault.error && fault.limit && !fault.cutShort) {
        fault.cutShort = true;
        if (limit && *limit > fault.limit)
            *limit = fault.limit;
        return false;
    }
    if (fault.times > 0)
        --fault.times;
    if (fault.error) {
        errno = fault.error;
        return true;
    }
    if (limit && *limit > fault.limit)
        *limit = fault.limit;
    return false;
}
