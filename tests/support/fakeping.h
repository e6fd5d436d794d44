#ifndef FAKEPING_H
#define FAKEPING_H

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// A "ping" first on PATH that answers as told and records how it was called, so that no
// test ever sends an echo request.
class FakePing
{
public:
    FakePing();
    ~FakePing();

    bool install();
    void answer(int exitCode, const QByteArray &output);
    // The argument lines of every call since the last answer().
    QStringList calls() const;

private:
    QTemporaryDir dir;
    QByteArray oldPath;
};

#endif // FAKEPING_H
