#include "templatedialog.h"
#include "ui_templatedialog.h"

#include "labelrenderer.h"
#include "plaintextmessagebox.h"
#include "proxystore.h"
#include "registry.h"
#include "templatereader.h"
#include "templateservicereply.h"
#include "templateserviceendpoint.h"
#include "templatexmlcheck.h"
#include "xmlhelpers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <algorithm>

namespace {

// formField puts this text in and requestServer takes it out again, so both directions depend on
// the one spelling.
const QString separatorText = QStringLiteral("UniqueKeySeparator");
// The user settings store of the dialogs' window geometry.
const QString settingsOrganisation = QStringLiteral("ORVANTA");
const QString settingsApplication = QStringLiteral("label printer driver geo");
const QString geometryKey = QStringLiteral("geoTemplatedialog");
// Must match the start of the texts that requestServer returns for its own failures, because
// refreshList cuts off exactly this prefix before showing them.
const QString clientErrorPrefix = QStringLiteral("ERROR:");
// The most of a text that a message box shows: a service answer of megabytes would keep the
// box busy laying it out for minutes.
constexpr int maxBoxTextLength = 2000;

QString boxText(const QString &text)
{
    // A text of 2000 characters passes unchanged; one of 2001 is cut to 2000 and gets an ellipsis,
    // so the result can be one character longer than the limit.
    if (text.size() <= maxBoxTextLength)
        return text;
    return text.left(maxBoxTextLength) + QChar(0x2026);
}

// The class of a network error code: Qt numbers its errors in hundreds by kind.
QString errorClass(int code)
{
    // A refused connection is code 1 and gives the first text; an HTTP 404 is code 203 and gives
    // "Content errors". Codes between the ranges, such as 100 or 200, and those from 500 up fall
    // through to the last text.
    if (code >= 1 && code <= 99)
        return QStringLiteral("Server is not available");
    if (code >= 101 && code <= 199)
        return QStringLiteral("Proxy errors");
    if (code >= 201 && code <= 299)
        return QStringLiteral("Content errors");
    if (code >= 301 && code <= 399)
        return QStringLiteral("Protocol errors");
    if (code >= 401 && code <= 499)
        return QStringLiteral("Server side errors");
    return QStringLiteral("Not found errors");
}

// Every byte but the unreserved ones is percent-encoded: a "%41" in a template must reach the
// service as those three characters, not as "A" (QUrlQuery takes such sequences as encoded).
QByteArray formField(QString text)
{
    // A form decoder reads "+" as a space; the service reads this text as "+".
    text.replace(QLatin1Char('+'), separatorText);
    // Encoding has to come after the replacement: once encoded, a "+" would be "%2B" and no longer
    // be found. "a+b" leaves as "aUniqueKeySeparatorb", and a space as "%20".
    return text.toUtf8().toPercentEncoding();
}

// With no endpoint configured, the list address is the bare path "/api/list/label-template/". It
// has neither scheme nor host and is turned down here.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The common application data folder of the registry; empty when it cannot be read.
QString commonAppData()
{
    const RegistryKey key = openRegistryKey(QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    return key->value(QStringLiteral("Common AppData")).toString();
}

QString readFileText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, without a message. The caller has to cope:
    // renderPreview passes the text on to the XML parser, templateXml to its own caller.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return TemplateXmlCheck::fromUtf8File(file.readAll());
}

// The document must be the one that label belongs to, as it creates the new node. A QDomElement is
// a handle on a shared node, so the returned record is the one in the tree, not a copy.
QDomElement appendRecord(QDomDocument &document, QDomElement &label, const QString &fieldName,
                         const QString &value)
{
    QDomElement record = document.createElement(QStringLiteral("Record"));
    record.setAttribute(QStringLiteral("FieldName"), fieldName);
    record.setAttribute(QStringLiteral("Value"), value);
    label.appendChild(record);
    return record;
}

// The non-static fields of one kind ("text", "barcode") that the label gives no value.
QList<QDomElement> fieldsWithoutValue(const QDomElement &formatting, const QString &kind,
                                      const QSet<QString> &valued)
{
    QList<QDomElement> fields;
    for (const QDomElement &field : childElementsByName(formatting, kind)) {
        // A field counts as fillable when static is "false" in any letter case; another value
        // leaves it out. Field names, unlike attribute names, are compared with regard to case, so
        // "Price" and "price" are two fields.
        if (attributeNoCase(field, QStringLiteral("static")).toLower() != QLatin1String("false"))
            continue;
        if (!valued.contains(attributeNoCase(field, QStringLiteral("fieldname"))))
            fields.append(field);
    }
    return fields;
}

} // namespace

TemplateDialog::TemplateDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::TemplateDialog),
      selectedIndex(-1)
{
    // setupUi also connects the slots named on_<object>_<signal> to the widgets of those names.
    // Renaming a widget or a slot breaks that link without a compile error. on_TemplateDialog_open
    // is connected by hand below.
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    {
        const QSettings settings(settingsOrganisation, settingsApplication);
        if (settings.contains(geometryKey))
            restoreGeometry(settings.value(geometryKey).toByteArray());
    }
    // Disabled from the start and not just from the first refresh, so that no button or row can be
    // used before openTimer fires. refreshList enables the dialog at its end.
    setEnabled(false);
    qputenv("QT_DEVICE_PIXEL_RATIO", "auto");

    const QString common = commonAppData();
    // Both branches end in "/", which templateFilePath relies on. cleanPath drops a trailing
    // slash, so "/data/common/" becomes "/data/common/OrvantaLabelPrinterDriver/Templates/";
    // without a common folder the templates go to "Templates/" below the root.
    templatesFolder = common.isEmpty()
        ? QDir::rootPath() + QStringLiteral("Templates/")
        : QDir::cleanPath(common) + QStringLiteral("/OrvantaLabelPrinterDriver/Templates/");
    if (!QDir().mkpath(templatesFolder))
        qWarning() << Q_FUNC_INFO << "Cannot create the templates folder" << templatesFolder;

    // A repeating timer would fetch the list again every second.
    openTimer.setSingleShot(true);
    openTimer.setInterval(1000);
    connect(&openTimer, &QTimer::timeout, this, &TemplateDialog::on_TemplateDialog_open);
    openTimer.start();
}

// The geometry is stored here and not in the button slots, so it is kept however the dialog was
// closed. The preview scene needs no delete, as the dialog is its parent.
TemplateDialog::~TemplateDialog()
{
    QSettings settings(settingsOrganisation, settingsApplication);
    settings.setValue(geometryKey, saveGeometry());
    delete ui;
}

QString TemplateDialog::templateXml() const
{
    // selectedIndex is set after a successful preview and reset by clearPreview. The file is read
    // anew at each call, so the text is what is on disk now, not what was drawn.
    if (templates.isEmpty() || selectedIndex < 0 || selectedIndex >= templates.size())
        return QString();
    return readFileText(templateFilePath(templates.at(selectedIndex).guid));
}

QString TemplateDialog::requestServer(const QString &address, QStringList keys, QStringList values)
{
    const QString endpoint = TemplateServiceEndpoint::value();
    const QUrl url(address, QUrl::TolerantMode);
    // Without an address nothing is sent anywhere.
    if (!isWebAddress(url)) {
        qWarning() << Q_FUNC_INFO << "No usable template service address:" << address;
        if (endpoint.isEmpty())
            return QStringLiteral("ERROR:The template service address is not set, see %1")
                .arg(QString::fromLatin1(TemplateServiceEndpoint::environmentVariable));
        return QStringLiteral("ERROR:The template service address is not an http or https address");
    }

    QByteArray body;
    for (int i = 0; i < keys.size(); ++i) {
        if (i > 0)
            body += '&';
        body += formField(keys.at(i)) + '=' + formField(i < values.size() ? values.at(i) : QString());
    }

    // One bound for the whole call: the proxy password's read, the sending and the answer.
    const QDeadlineTimer deadline(requestTimeoutMs, Qt::PreciseTimer);
    QString passwordProblem;
    const QNetworkProxy proxy = ProxyStore::requestProxy(requestTimeoutMs, &passwordProblem);
    // The user is told why a request that went without the password failed.
    const auto withPasswordProblem = [&passwordProblem](const QString &text) {
        if (passwordProblem.isEmpty())
            return text;
        return text + QStringLiteral(" (the proxy password could not be read: %1)").arg(passwordProblem);
    };
    if (deadline.hasExpired()) {
        qDebug() << Q_FUNC_INFO << "Nothing sent: the proxy password read took the whole time";
        return QStringLiteral("ERROR:The proxy password could not be read: %1").arg(passwordProblem);
    }

    // A manager of its own for each request: the proxy settings apply from the next request on,
    // and a request abandoned after the time-out goes with its manager.
    auto *manager = new QNetworkAccessManager;
    // Deleting a manager waits up to five seconds for its network thread, which an answer that
    // never ends keeps busy: an abandoned one is deleted once the caller's events run again, and
    // at the latest with the application object, before the library can go.
    bool abandoned = false;
    const auto deleteManager = qScopeGuard([&] {
        if (abandoned) {
            manager->setParent(QCoreApplication::instance());
            manager->deleteLater();
        } else {
            delete manager;
        }
    });
    manager->setProxy(proxy);
    // A moved service is followed, but never from https to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(url);
    // The network layer would inflate a compressed answer whole before the size bound saw a byte
    // of it: a few megabytes of gzip can hold gigabytes.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = manager->post(request, body);
    // The network layer reads on only as far as this ahead of what is taken here.
    reply->setReadBufferSize(readBufferBytes);

    QByteArray received;
    bool tooLarge = false;
    bool unaskedEncoding = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire 5% early.
    timer.setTimerType(Qt::PreciseTimer);
    // Bytes in a coding that was not asked for are not the answer (and may inflate to any size).
    const auto checkEncoding = [&] {
        // The network thread learns of a read buffer only once it runs the request: set before,
        // the size is lost, and it reads on as fast as the service sends.
        reply->setReadBufferSize(readBufferBytes);
        const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            return true;
        unaskedEncoding = true;
        loop.quit();
        return false;
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, checkEncoding);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge || unaskedEncoding || !checkEncoding())
            return;
        // Room for the whole answer at once: growing by doubling would copy it over and over
        // and hold twice its size at the end.
        if (received.isEmpty()) {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            received.reserve(int(announced > 0 && announced <= maxReplyBytes ? announced : maxReplyBytes + 1));
        }
        // What has come, no more: a read of the whole room would allocate all of it each time.
        received += reply->read(qMin(reply->bytesAvailable(), qint64(maxReplyBytes) + 1 - received.size()));
        if (received.size() > maxReplyBytes) {
            tooLarge = true;
            loop.quit();
        }
    });
    timer.start(int(qMax<qint64>(0, deadline.remainingTime())));
    if (!reply->isFinished())
        loop.exec();
    // Whatever is still running stops here, and what it buffered goes with it.
    const bool finished = reply->isFinished();
    if (!finished) {
        abandoned = true;
        reply->abort();
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        // A redirect that was not followed (no usable address, not an http one, a loop, from
        // https to http, or no redirect status at all) is not the service's answer.
        const QByteArray location = reply->rawHeader("Location");
        qDebug() << Q_FUNC_INFO << "Redirect not followed:" << status << location << reply->error();
        return withPasswordProblem(
            QStringLiteral("ERROR:Error communicating with the server ") + endpoint
            + QStringLiteral(":Redirect (HTTP %1)").arg(status)
            + (location.isEmpty() ? QString() : QStringLiteral(" to ") + QString::fromUtf8(location))
            + QStringLiteral(" not followed"));
    }
    if (unaskedEncoding) {
        qWarning() << Q_FUNC_INFO << "The answer came in a coding that was not asked for:"
                   << reply->rawHeader("Content-Encoding");
        return withPasswordProblem(QStringLiteral("ERROR:Error communicating with the server ") + endpoint
                                   + QLatin1Char(':') + errorClass(int(QNetworkReply::ProtocolFailure)));
    }
    if (finished && reply->error() != QNetworkReply::NoError) {
        qDebug() << Q_FUNC_INFO << "Request failed:" << reply->error() << reply->errorString();
        return withPasswordProblem(QStringLiteral("ERROR:Error communicating with the server ") + endpoint
                                   + QLatin1Char(':') + errorClass(int(reply->error())));
    }
    if (!tooLarge && finished) {
        received += reply->read(qMin(reply->bytesAvailable(), qint64(maxReplyBytes) + 1 - received.size()));
        tooLarge = received.size() > maxReplyBytes;
    }
    if (tooLarge) {
        qWarning() << Q_FUNC_INFO << "The answer exceeds" << maxReplyBytes << "bytes";
        return withPasswordProblem(QStringLiteral("ERROR:Answer from server is larger than %1 MiB!")
                                       .arg(maxReplyBytes / (1024 * 1024)));
    }
    // The first part of an answer cut off by the time-out would pass for a whole one.
    if (!finished) {
        qDebug() << Q_FUNC_INFO << "No complete answer within" << requestTimeoutMs << "ms, got"
                 << received.size() << "bytes";
        return withPasswordProblem(QStringLiteral("ERROR:Cannot get answer from server!"));
    }
    QString text = QString::fromUtf8(received);
    if (text.isEmpty())
        return withPasswordProblem(QStringLiteral("ERROR:Cannot get answer from server!"));
    text.replace(separatorText, QStringLiteral("+"));
    return text;
}

bool TemplateDialog::hasAttribute(const QDomElement &element, const QString &name)
{
    return hasAttributeNoCase(element, name);
}

QString TemplateDialog::sampleData(const QString &type)
{
    // Types are matched exactly and in lower case; an unknown one gives an empty string, which
    // renderPreview then uses as the value. The EAN samples have 7 and 12 digits, one less than
    // the symbols' 8 and 13, whose last digit is a check digit.
    static const QHash<QString, QString> samples = {
        { QStringLiteral("ean8"), QStringLiteral("1234567") },
        { QStringLiteral("ean13"), QStringLiteral("123456789123") },
        { QStringLiteral("ean128"), QStringLiteral("(10)123456789") },
        { QStringLiteral("code39"), QStringLiteral("ORVANTA") },
        { QStringLiteral("code128"), QStringLiteral("ORVANTA") },
        { QStringLiteral("code16k"), QStringLiteral("ORVANTA") },
        { QStringLiteral("code93"), QStringLiteral("ORVANTA") },
        { QStringLiteral("pdf417"), QStringLiteral("ORVANTA") },
        { QStringLiteral("datamatrix"), QStringLiteral("ORVANTA") },
        { QStringLiteral("qrcode"), QStringLiteral("ORVANTA") },
        { QStringLiteral("itf14"), QStringLiteral("123456789123") },
    };
    return samples.value(type);
}

void TemplateDialog::on_TemplateDialog_open()
{
    refreshList();
}

void TemplateDialog::on_pushButton_clicked()
{
    refreshList();
}

void TemplateDialog::on_pushButton_Ok_clicked()
{
    // Nothing is handed over here. The caller asks templateXml afterwards, and gets an empty text
    // if no preview has succeeded since the last refresh.
    accept();
}

void TemplateDialog::on_pushButton_Cancel_clicked()
{
    reject();
}

QString TemplateDialog::templateFilePath(const QString &guid) const
{
    // The guid goes into the path unchanged, so it must have passed
    // TemplateServiceReply::isUsableGuid, as those from readList and readTemplates have. An empty
    // guid would give the file name ".xml"; the download, size and preview steps test for that
    // themselves.
    return templatesFolder + guid + QStringLiteral(".xml");
}

void TemplateDialog::showError(const QString &text)
{
    PlainTextMessageBox::critical(this, QStringLiteral("Error"), boxText(text));
}

void TemplateDialog::showXmlError(const QString &parserMessage)
{
    PlainTextMessageBox::information(this, QStringLiteral("Info"),
                                     boxText(QStringLiteral("Xml error:") + parserMessage));
}

void TemplateDialog::clearPreview()
{
    selectedIndex = -1;
    // The view does not own its scene, so the scene is detached first and then deleted here.
    // Before the first preview there is none, and deleting null does nothing.
    QGraphicsScene *old = ui->graphicsView->scene();
    ui->graphicsView->setScene(nullptr);
    delete old;
}

void TemplateDialog::refreshList()
{
    setEnabled(false);
    ui->progressBar->show();
    // Lets the disabled state and the progress bar be drawn before the work starts.
    QCoreApplication::processEvents();

    const QString reply = requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    if (TemplateServiceReply::isSuccess(reply)) {
        QString parserMessage;
        const QList<TemplateInfo> list =
            TemplateServiceReply::readList(TemplateServiceReply::payload(reply), &parserMessage);
        // A parser message does not end the refresh: the records that were read, perhaps none,
        // still replace the old list.
        if (!parserMessage.isEmpty())
            showXmlError(parserMessage);
        {
            // Clearing the widget can change its current row. Unblocked, that signal would start a
            // preview while templates still holds the old entries.
            const QSignalBlocker blocker(ui->listWidget);
            ui->listWidget->clear();
        }
        // The old indices mean nothing in the new list.
        clearPreview();
        templates = list;
        // Files first, then sizes and order, then the preview: row 0 is not settled until
        // loadLocalTemplates has sorted. With an empty list the last call draws nothing and shows
        // no message.
        downloadTemplates(0);
        loadLocalTemplates();
        on_listWidget_currentRowChanged(0);
    } else {
        // The client's own texts lose their prefix; a refusal of the service is its whole text.
        showError(reply.startsWith(clientErrorPrefix) ? reply.mid(clientErrorPrefix.size()) : reply);
        // The function goes on after close(), so the dialog is enabled and the bar hidden on this
        // path too. The earlier list and templates stay as they were.
        close();
    }

    setEnabled(true);
    ui->progressBar->hide();
    if (ui->listWidget->count() > 0) {
        // Row 0 was previewed above already.
        const QSignalBlocker blocker(ui->listWidget);
        // This has to come after setEnabled(true), since a disabled widget does not take the
        // focus.
        ui->listWidget->setCurrentRow(0);
        ui->listWidget->setFocus();
    }
}

// Asks for the missing templates in batches. With 25 templates, none of them local, the first pass
// takes 0 to 9, the second starts at 9, finds that file present and takes 10 to 19, and the third
// takes 20 to 24 and ends the loop with stoppedAt still -1.
void TemplateDialog::downloadTemplates(int startIndex)
{
    const int count = templates.size();
    for (;;) {
        QDomDocument list(QStringLiteral("Table"));
        QDomElement root = list.createElement(QStringLiteral("Table"));
        list.appendChild(root);
        int stoppedAt = -1;
        int inBatch = 0;
        for (int i = startIndex; i < count; ++i) {
            // Computed in 64 bits because i * 100 would overflow an int from i = 21474837 on.
            // Entry 5 of 20 shows 25 percent. count cannot be 0 inside this loop.
            ui->progressBar->setValue(int(qint64(i) * 100 / count));
            QCoreApplication::processEvents();
            QThread::msleep(10);
            const QString &guid = templates.at(i).guid;
            // The presence of the file is the sole test, not its content. To fetch a template
            // anew, its local file has to be removed first.
            if (guid.isEmpty() || QFile::exists(templateFilePath(guid)))
                continue;
            QDomElement record = list.createElement(QStringLiteral("Record"));
            record.setAttribute(QStringLiteral("Guid"), guid);
            root.appendChild(record);
            if (++inBatch == downloadBatchSize) {
                stoppedAt = i;
                break;
            }
        }
        const QString reply = requestServer(TemplateServiceEndpoint::getAddress(),
                                            { QStringLiteral("List") }, { list.toString(1) });
        // A failed batch would only fail again: the download ends for this refresh.
        if (!storeTemplates(reply)) {
            qWarning() << Q_FUNC_INFO << "Download stopped:" << reply.left(200);
            break;
        }
        // Either the end of the list was reached with the batch not full, or the batch was filled
        // by the very last entry.
        if (stoppedAt < 0 || stoppedAt >= count - 1)
            break;
        // Starts at the last entry asked for, not after it; if it was stored, it is skipped. The
        // loop moves forward because a full batch spans several entries. With a downloadBatchSize
        // of 1, an entry that was not delivered would be asked for without end.
        startIndex = stoppedAt;
    }
    ui->progressBar->setValue(100);
}

// True means that the service answered with success, not that the files were written. A failed
// write is logged and the template stays missing, so the next refresh asks for it again.
bool TemplateDialog::storeTemplates(const QString &reply)
{
    if (!TemplateServiceReply::isSuccess(reply))
        return false;
    QString parserMessage;
    const QList<TemplateServiceReply::Template> delivered =
        TemplateServiceReply::readTemplates(TemplateServiceReply::payload(reply), &parserMessage);
    if (!parserMessage.isEmpty())
        showXmlError(parserMessage);
    for (const TemplateServiceReply::Template &t : delivered) {
        // Written whole or not at all: a half-written file would never be fetched again.
        QSaveFile file(templateFilePath(t.guid));
        // The tests run in this order and stop at the first failure, so commit() is not reached
        // after a short write, and the destructor of QSaveFile then discards the temporary file.
        if (!file.open(QIODevice::WriteOnly) || file.write(t.fileContent) != t.fileContent.size()
            || !file.commit()) {
            qWarning() << Q_FUNC_INFO << "Cannot write" << file.fileName() << file.errorString();
        }
    }
    return true;
}

void TemplateDialog::loadLocalTemplates()
{
    // By name, without regard to case; names that compare equal keep their order.
    std::stable_sort(templates.begin(), templates.end(),
                     [](const TemplateInfo &a, const TemplateInfo &b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });

    for (TemplateInfo &info : templates) {
        QFile file(templateFilePath(info.guid));
        // A template without a local file keeps the size 0 x 0 and stays in the list, as "name
        // (0x0)".
        if (info.guid.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        const QString text = TemplateXmlCheck::fromUtf8File(file.readAll());
        QDomDocument document;
        QString parserMessage;
        // The work goes on with the empty document, which has no Formatting either.
        if (!TemplateXmlCheck::parse(text, document, &parserMessage))
            showError(QObject::tr("XML parser error %1").arg(parserMessage));
        QDomElement formatting;
        const QString problem = TemplateXmlCheck::formattingProblem(document, &formatting);
        if (!problem.isEmpty())
            showError(problem);
        bool ok = false;
        // The whole text must be an integer: "50" gives 50, while "50.5" or "50mm" fails and
        // counts as 0.
        info.width = attributeNoCase(formatting, QStringLiteral("Width")).toInt(&ok, 10);
        if (!ok)
            info.width = 0;
        info.height = attributeNoCase(formatting, QStringLiteral("Height")).toInt(&ok, 10);
        if (!ok)
            info.height = 0;
    }

    // Tallest labels first, each size together in name order; sizes of no height keep the
    // order of their first template after all others. Groups are formed in one pass.
    struct Group
    {
        int height;
        QList<TemplateInfo> members;
    };
    // groupOfSize maps a size to its index in groups. The indices hold as long as groups is just
    // appended to; after the sort below they are no longer valid. In name order, A 50x30, B 100x50
    // and C 50x30 form the groups {A, C} and {B}, and the sort makes that B, A, C.
    QList<Group> groups;
    QHash<QPair<int, int>, int> groupOfSize;
    for (const TemplateInfo &info : qAsConst(templates)) {
        const QPair<int, int> size(info.width, info.height);
        auto found = groupOfSize.constFind(size);
        if (found == groupOfSize.constEnd()) {
            // groups.size() is taken before the append and so is the index that the new group is
            // about to get.
            found = groupOfSize.insert(size, groups.size());
            groups.append({ info.height, {} });
        }
        groups[found.value()].members.append(info);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        // Negative heights count as 0, so such groups compare equal and the stable sort keeps
        // their order.
        return qMax(a.height, 0) > qMax(b.height, 0);
    });

    // The groups hold copies, so templates can be emptied and refilled from them. It is filled in
    // step with the widget, which makes row and index agree.
    templates.clear();
    const QSignalBlocker blocker(ui->listWidget);
    ui->listWidget->clear();
    for (const Group &group : qAsConst(groups)) {
        for (const TemplateInfo &info : group.members) {
            templates.append(info);
            ui->listWidget->addItem(QStringLiteral("%1 (%2x%3)").arg(info.name).arg(info.width).arg(info.height));
        }
    }
}

void TemplateDialog::on_listWidget_currentRowChanged(int currentRow)
{
    // The widget reports -1 when it has no current row.
    if (currentRow < 0)
        return;
    const QImage image = renderPreview(currentRow);
    // renderPreview has already shown any message. The earlier picture and selectedIndex stay as
    // they are.
    if (image.isNull())
        return;
    QPixmap canvas(image.size());
    canvas.fill(Qt::white);
    {
        // The painter must be finished before the canvas is handed to the scene, hence the block.
        // drawRect with a one-pixel pen covers one pixel more than the given size, so an image 400
        // wide needs 399 to keep the right edge visible.
        QPainter painter(&canvas);
        painter.drawImage(0, 0, image);
        painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    }
    QGraphicsScene *old = ui->graphicsView->scene();
    auto *scene = new QGraphicsScene(0, 0, canvas.width(), canvas.height(), this);
    scene->addPixmap(canvas);
    ui->graphicsView->setScene(scene);
    // The dialog is parent to each scene, so without this delete the old ones would pile up until
    // the dialog is destroyed.
    delete old;
    selectedIndex = currentRow;
}

// Builds a complete print document with one label in memory and draws it through TemplateReader
// and LabelRenderer. A failure gives a null image after a message; a row beyond the list gives one
// silently. The caller must not pass a negative row.
QImage TemplateDialog::renderPreview(int row)
{
    if (templates.isEmpty() || row >= templates.size())
        return QImage();
    const QString path = templateFilePath(templates.at(row).guid);
    if (templates.at(row).guid.isEmpty() || !QFile::exists(path)) {
        showError(QStringLiteral("Can't find template!"));
        return QImage();
    }
    QDomDocument source;
    QString parserMessage;
    if (!TemplateXmlCheck::parse(readFileText(path), source, &parserMessage)) {
        showError(QObject::tr("XML parser error %1").arg(parserMessage));
        return QImage();
    }
    const QDomElement root = source.documentElement();
    const QDomElement formatting = TemplateXmlCheck::firstDescendant(root, QStringLiteral("Formatting"));
    if (formatting.isNull()) {
        showError(QObject::tr("No \"Formatting\" element as child of \"Data\" element"));
        return QImage();
    }

    // The request: the template's Formatting and one label, its own values kept and every
    // other field filled with a sample.
    QDomDocument request;
    request.appendChild(request.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    const QDomElement sourceLabels = TemplateXmlCheck::firstDescendant(root, QStringLiteral("Labels"));
    const QDomElement sourceLabel =
        TemplateXmlCheck::firstDescendant(sourceLabels, QStringLiteral("Label"));
    // A node belongs to one document, so the label is copied, with its children, into the request;
    // source stays unchanged.
    QDomElement label = sourceLabel.isNull() ? request.createElement(QStringLiteral("Label"))
                                             : request.importNode(sourceLabel, true).toElement();
    label.setAttribute(QStringLiteral("Quantity"), QStringLiteral("1"));
    QSet<QString> valued;
    const QDomNodeList valueRecords = sourceLabels.elementsByTagName(QStringLiteral("Record"));
    for (int i = 0; i < valueRecords.count(); ++i)
        valued.insert(attributeNoCase(valueRecords.item(i).toElement(), QStringLiteral("FieldName")));
    for (const QDomElement &field : fieldsWithoutValue(formatting, QStringLiteral("text"), valued)) {
        const QString name = attributeNoCase(field, QStringLiteral("fieldname"));
        // A text field shows its own name: field "Price" gets a record with the value "Price".
        appendRecord(request, label, name, name);
    }
    for (const QDomElement &field : fieldsWithoutValue(formatting, QStringLiteral("barcode"), valued)) {
        appendRecord(request, label, attributeNoCase(field, QStringLiteral("fieldname")),
                     sampleData(attributeNoCase(field, QStringLiteral("type"))));
    }
    // The result is Data with Formatting and Labels below it, and the one Label with its Records
    // inside Labels.
    QDomElement data = request.createElement(QStringLiteral("Data"));
    request.appendChild(data);
    data.appendChild(request.importNode(formatting, true));
    QDomElement labels = request.createElement(QStringLiteral("Labels"));
    data.appendChild(labels);
    labels.appendChild(label);

    labels::Formatting tmpl;
    QList<labels::LabelData> labelList;
    TemplateReader reader;
    if (!reader.read(request.toString(), tmpl, labelList)) {
        showError(reader.errorString());
        return QImage();
    }
    if (labelList.isEmpty()) {
        showError(QObject::tr("No Label Printer"));
        return QImage();
    }
    LabelRenderer renderer;
    // 8 dots per millimetre is about 203 dpi; a label 50 mm wide comes to 400 dots.
    renderer.setDotsPerMm(8.0f);
    renderer.setWidth(tmpl.width());
    renderer.setHeight(tmpl.height());
    const QImage image = renderer.renderLabel(tmpl, labelList.first());
    if (image.isNull())
        showError(renderer.errorString());
    return image;
}
