#ifndef EXAMPLEHOST_H
#define EXAMPLEHOST_H

#include "nativeapi.h"

#include <QString>

#include <list>
#include <memory>
#include <string>
#include <vector>


// What the Native API example programs share: they load libOrvantaLabelPrinterDriver.so through
// its exports exactly as a 1C host does, give the component the host's allocator and connection
// (whose messages are printed), and call its published methods by name. The host is not a Qt
// program: the component brings up its own Qt objects.
class ExampleHost
{
public:
    // Host values: strings in, and whatever the component wrote back (released through the
    // host's allocator, as the host does).
    class Values
    {
    public:
        explicit Values(int count);
        ~Values();
        Values(const Values &) = delete;
        Values &operator=(const Values &) = delete;

        // The value points into the text itself, which the values keep (shared, not copied).
        void setString(int i, const QString &text);
        tVariant *data() { return m_values.data(); }
        long count() const { return static_cast<long>(m_values.size()); }
        tVariant &operator[](int i) { return m_values[i]; }
        static QString text(const tVariant &v);

        IMemoryManager *manager = nullptr;

    private:
        void release(tVariant &v);

        std::vector<tVariant> m_values;
        std::list<QString> m_storage; // the values point into them
    };

    ExampleHost();
    // Done and DestroyObject; the library stays loaded, as the host leaves it until exit (Qt
    // keeps pointers into a library that registered types and resources).
    ~ExampleHost();
    ExampleHost(const ExampleHost &) = delete;
    ExampleHost &operator=(const ExampleHost &) = delete;

    // Loads the library, creates the component, Init and SetLocale; false after saying why.
    bool open(const QString &library, const QString &locale);
    // Calls a published method by name; false when the call itself or the method fails.
    bool call(const char *name, Values &parameters, tVariant *result = nullptr);
    // GetLastError as "text (code N)".
    QString lastError();
    bool setParameter(const QString &name, const QString &value);
    // Sets PrinterName to a printer the driver does not list, to learn why: the driver's reason
    // as "text (code N)" when it knows one (the print server could not be asked, ...); empty when
    // it only calls the value not acceptable.
    QString whyNotListed(const QString &printer);

private:
    class Allocator;
    class Connection;

    std::unique_ptr<Allocator> allocator;
    std::unique_ptr<Connection> connection;
    IComponentBase *component = nullptr;
    long (*destroyObject)(IComponentBase **) = nullptr;
};

#endif // EXAMPLEHOST_H
