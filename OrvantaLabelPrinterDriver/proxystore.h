#ifndef PROXYSTORE_H
#define PROXYSTORE_H

#include <QNetworkProxy>
#include <QString>

// The network proxy through which the template service is reached. Host ("ProxyAdress", spelled
// so), port ("ProxyPort") and user ("ProxyUser") live in a settings file of their own
// (organisation "ORVANTA", application "label printer driver proxy"); the password ("ProxyPass")
// only in the user's credential store (Secret Service through QtKeychain), never in the file.
class ProxyStore
{
public:
    static const char organisation[];
    static const char application[];
    // The credential store's entry: service name and key.
    static const char credentialService[];
    static const char credentialKey[];

    // The stored values: an HTTP proxy when an address is stored, otherwise the application's
    // default proxy (with the stored port and user). The password is looked up when a user is
    // stored; when the credential store cannot give it, it is empty and problem says why.
    static QNetworkProxy load(QString *problem = nullptr);
    // What a request uses: the stored HTTP proxy with its password, or the application's default
    // proxy when no address is stored (then the credential store is not asked). The credential
    // store gets at most timeoutMs; when it cannot give the password (no answer in that time,
    // or no store), the password is empty and problem says why. A user without a stored
    // password is no problem.
    static QNetworkProxy requestProxy(int timeoutMs, QString *problem = nullptr);
    // Stores address, port and user, and the password in the credential store (an empty password
    // removes the entry). False, with a translated reason in problem, when a password could not
    // be stored; the other values are stored all the same.
    static bool save(const QNetworkProxy &proxy, QString *problem = nullptr);
};

#endif // PROXYSTORE_H
