#ifndef PING_H
#define PING_H

#include <QString>
#include <QStringList>

// The system's ping tool: the "ping" found on PATH, asked for four echo requests with a
// one-second wait for each reply (iputils' shortest whole wait; it waits less when replies
// come). The host is passed after "--" so that a port value can never be read as an option.
// Exit codes as the caller reads them: 0 some reply came, 1 no reply, others an error.
QString pingProgram();
QStringList pingArguments(const QString &host);

#endif // PING_H
