/*
 * Runs the system's Python as a separate process, passing bytes through its standard input and
 * output, to get results for comparison.
 */
#include "jsonoracle.h"

#include <QProcess>
#include <QStringList>

QByteArray pythonOutput(const QString &script, const QByteArray &input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    python.write(input);
    // Without end of input, a script that reads everything, like the one below, would wait until
    // the 30 second limit.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

QString pythonCanonicalJson(const QString &json)
{
    // For example, {"b": 1, "a": 2} becomes {"a":2,"b":1}.
    return QString::fromUtf8(pythonOutput(
        QStringLiteral("import json,sys; sys.stdout.buffer.write(json.dumps(json.loads(sys.stdin.buffer.read()"
                       ".decode('utf-8')), sort_keys=True, separators=(',',':'), ensure_ascii=False).encode('utf-8'))"),
        json.toUtf8()));
}
