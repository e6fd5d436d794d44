/*
 * Forces numbers into bounds so that later arithmetic and casts to int stay in range.
 */
#include "settinglimits.h"

#include <algorithm>

namespace translators {

int SettingLimits::sizeMm(int mm)
{
    return std::clamp(mm, 0, maxSizeMm);
}

float SettingLimits::dotsPerMm(float dots)
{
    // Negated so that NaN, which fails the comparison, lands here too.
    if (!(dots > 0.0f))
        return defaultDotsPerMm;
    return std::clamp(dots, minDotsPerMm, maxDotsPerMm);
}

int SettingLimits::truncated(double value, int minimum, int maximum)
{
    if (!(value > double(minimum)))
        return minimum;
    if (value >= double(maximum))
        return maximum;
    return int(value);
}

} // namespace translators
