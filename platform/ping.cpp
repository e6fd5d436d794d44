/*
 * Builds a ping call as a program name and a separate argument list, the host last.
 */
#include "ping.h"

QString pingProgram()
{
    return QStringLiteral("ping");
}

QStringList pingArguments(const QString &host)
{
    return { QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("4"),
             QStringLiteral("-W"), QStringLiteral("1"), QStringLiteral("--"), host };
}
