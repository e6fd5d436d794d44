#include "jsonoracle.h"

#include <QProcess>
#include <QStringList>

QString pythonCanonicalJson(const QString &json)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,sys; sys.stdout.buffer.write(json.dumps(json.loads(sys.stdin.buffer.read()"
                                 ".decode('utf-8')), sort_keys=True, separators=(',',':'), ensure_ascii=False).encode('utf-8'))")});
    python.write(json.toUtf8());
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    return QString::fromUtf8(python.readAllStandardOutput());
}
