#ifndef LABELS_BASERECORD_H
#define LABELS_BASERECORD_H

#include "abstractrecord.h"

namespace labels {

// A record placed on the label. Positions are millimetres; the reader keeps fractions,
// the accessors are whole millimetres.
class BaseRecord : public AbstractRecord
{
public:
    BaseRecord();
    BaseRecord(const BaseRecord &other) = default;
    BaseRecord &operator=(const BaseRecord &other) = default;
    ~BaseRecord() = default;

    void writeXml(QDomElement &element) const override;
    void readXml(const QDomElement &element) override;

    // Truncated toward zero (saturated at the int range; NaN reads as 0).
    int left() const;
    void setLeft(int left) { m_left = left; }
    int top() const;
    void setTop(int top) { m_top = top; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }

protected:
    void readAttributes(const AttributeIndex &attributes);

private:
    double m_left;
    double m_top;
    int m_orientation;
};

// Truncation of a double toward zero into the int range, defined for every input.
int truncToInt(double value);

} // namespace labels

#endif
