#ifndef LABELS_XMLFORMATEXCEPTION_H
#define LABELS_XMLFORMATEXCEPTION_H

#include <QString>

namespace labels {

// Thrown by the record readers and caught only by the template reader.
class XmlFormatException
{
public:
    explicit XmlFormatException(const QString &message);
    QString message() const;

private:
    QString m_message; // already translated
};

} // namespace labels

#endif
