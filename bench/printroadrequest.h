#ifndef PRINTROADREQUEST_H
#define PRINTROADREQUEST_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The print request of the printing-speed measurements: a 58 x 40 mm label with three text
// fields, a Code 128, an EAN-13 and a QR code, all six changing from label to label. The
// benchmark, the 100,000-label script (through printroad_request) and the stream guard test
// all print this one request.
namespace PrintRoadRequest {

// The 13 digits of label number's EAN-13: a fixed prefix, the number, a valid check digit.
QString ean13(int number);

// The six field values of label number, in template order: Name, Lot, Price, Code, EAN, Link.
QStringList values(int number);

// The whole request for labelCount labels (numbers 0 to labelCount - 1), as UTF-8.
QByteArray xml(int labelCount);

} // namespace PrintRoadRequest

#endif // PRINTROADREQUEST_H
