#ifndef TRANSLATORS_SETTINGLIMITS_H
#define TRANSLATORS_SETTINGLIMITS_H

namespace translators {

// Bounds for the settings whose languages give them no range but compute with them: a value
// past a bound is saturated there, so that no host value overflows the arithmetic. The bounds
// lie beyond every real label and printer; values inside them pass unchanged.
class SettingLimits
{
public:
    static constexpr int maxSizeMm = 10000;          // label width and height: 10 m
    static constexpr float minDotsPerMm = 1.0f;      // 25.4 dpi
    static constexpr float maxDotsPerMm = 1000.0f;   // 25400 dpi
    static constexpr float defaultDotsPerMm = 8.0f;  // 203 dpi, the driver's default

    // A label size in millimetres, saturated to 0 .. maxSizeMm (a size is never negative).
    static int sizeMm(int mm);
    // Dots per millimetre saturated to minDotsPerMm .. maxDotsPerMm; a value that is no
    // positive number (NaN, zero, negative) is the default.
    static float dotsPerMm(float dots);
    // value truncated toward zero, saturated to minimum .. maximum (NaN gives minimum).
    static int truncated(double value, int minimum, int maximum);
};

} // namespace translators

#endif
