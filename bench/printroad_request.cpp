// Writes the print request of the printing-speed measurements (printroadrequest.h) for a
// number of labels to a file, or to standard output without one.
//
//   printroad_request COUNT [OUTPUT.xml]
#include "printroadrequest.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    bool ok = false;
    const int count = argc >= 2 ? QByteArray(argv[1]).toInt(&ok) : 0;
    if (argc < 2 || argc > 3 || !ok || count < 0) {
        std::fprintf(stderr, "usage: printroad_request COUNT [OUTPUT.xml]\n");
        return 2;
    }
    QFile out;
    const bool opened = argc == 3 ? (out.setFileName(QFile::decodeName(argv[2])), out.open(QIODevice::WriteOnly))
                                  : out.open(stdout, QIODevice::WriteOnly);
    if (!opened) {
        std::fprintf(stderr, "printroad_request: %s\n", qPrintable(out.errorString()));
        return 1;
    }
    const QByteArray xml = PrintRoadRequest::xml(count);
    if (out.write(xml) != xml.size() || !out.flush()) {
        std::fprintf(stderr, "printroad_request: %s\n", qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
