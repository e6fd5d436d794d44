/*
 * Puts a shell script named ping into a temporary folder and places that folder first on PATH. The
 * object and the script talk through three files beside it: answer writes output and exit for the
 * script to replay, and the script adds its arguments to calls. install has to succeed before a
 * ping is run.
 */
#include "fakeping.h"

#include <QFile>

FakePing::FakePing() = default;

FakePing::~FakePing()
{
    // oldPath is null until install has saved PATH, so an object that was not installed leaves the
    // environment alone.
    if (!oldPath.isNull())
        qputenv("PATH", oldPath);
}

bool FakePing::install()
{
    QFile script(dir.filePath(QStringLiteral("ping")));
    if (!dir.isValid() || !script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\n"
                 "printf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/calls\"\n"
                 "cat \"$(dirname \"$0\")/output\"\n"
                 "exit \"$(cat \"$(dirname \"$0\")/exit\")\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The script reads both answer files, so they must exist before PATH leads to it.
    answer(0, QByteArray());
    oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    return true;
}

void FakePing::answer(int exitCode, const QByteArray &output)
{
    // Removing the file starts a new count; calls() takes a missing file as no calls.
    QFile::remove(dir.filePath(QStringLiteral("calls")));
    QFile out(dir.filePath(QStringLiteral("output")));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(output);
    QFile code(dir.filePath(QStringLiteral("exit")));
    code.open(QIODevice::WriteOnly | QIODevice::Truncate);
    code.write(QByteArray::number(exitCode));
}

QStringList FakePing::calls() const
{
    QFile file(dir.filePath(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
