#ifndef TEMPLATESERVICEENDPOINT_H
#define TEMPLATESERVICEENDPOINT_H

#include <QString>

// Where the online template service is: scheme and host (and port), such as
// "https://templates.example.org". The build setting ORVANTA_TEMPLATE_SERVICE_ENDPOINT gives it;
// the environment variable ORVANTA_TEMPLATE_SERVICE, when set, replaces it at run time (also
// with an empty value, which turns the service off). Read afresh at every call.
class TemplateServiceEndpoint
{
public:
    static const char environmentVariable[];

    // The endpoint without trailing slashes; empty when no service is configured.
    static QString value();
    // The addresses of the three requests: the endpoint followed by their paths.
    static QString listAddress();
    static QString getAddress();
    static QString addAddress();
};

#endif // TEMPLATESERVICEENDPOINT_H
