/*
 * Joins the configured endpoint with the fixed path of each request.
 */
#include "templateserviceendpoint.h"

#include <QByteArray>
#include <QtGlobal>

const char TemplateServiceEndpoint::environmentVariable[] = "ORVANTA_TEMPLATE_SERVICE";

QString TemplateServiceEndpoint::value()
{
    QString endpoint = qEnvironmentVariableIsSet(environmentVariable)
                           ? qEnvironmentVariable(environmentVariable)
                           : QStringLiteral(ORVANTA_TEMPLATE_SERVICE_ENDPOINT); // a build setting
    endpoint = endpoint.trimmed();
    // The paths begin with a slash of their own.
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    return endpoint;
}

QString TemplateServiceEndpoint::listAddress()
{
    // With an empty endpoint the bare path is left, which TemplateDialog::requestServer refuses.
    return value() + QStringLiteral("/api/list/label-template/");
}

QString TemplateServiceEndpoint::getAddress()
{
    return value() + QStringLiteral("/api/get/label-template/");
}

QString TemplateServiceEndpoint::addAddress()
{
    return value() + QStringLiteral("/api/add/label-template/");
}
