/*
 * A click runs the modal file dialog, reads the chosen file whole and announces its bytes through
 * two signals. A cancelled dialog or a failed open keeps the old bytes and emits neither.
 */
#include "fileselectoreditor.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>

FileSelectorEditor::FileSelectorEditor(QWidget *parent)
    : QPushButton(QObject::tr("Browse"), parent)
{
    qDebug() << Q_FUNC_INFO << "ctor";
    connect(this, &QPushButton::clicked, this, &FileSelectorEditor::onClicked);
}

FileSelectorEditor::~FileSelectorEditor()
{
    qDebug() << Q_FUNC_INFO << "desctructor";
}

void FileSelectorEditor::onClicked()
{
    // Set before the dialog opens, since ItemDelegate::destroyEditor() checks it when a close
    // request arrives during the dialog's event loop.
    clicked = true;
    const QString path = getImage(nullptr);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // readable a moment ago; nothing to store if it went away since
    bytes = file.readAll();
    emit valueChanged();
    // Comes after the bytes are stored, as ItemDelegate reads value() in its handler and then
    // schedules this editor's deletion.
    emit closed();
}

QString FileSelectorEditor::getImage(QWidget *parent)
{
    qDebug() << Q_FUNC_INFO << "click";
    QString patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns += QStringLiteral("*.%1 ").arg(QString::fromLatin1(format));
    if (patterns.isEmpty())
        return QString();
    // Drops the trailing space: png and jpg give "*.png *.jpg", shown as "Images (*.png *.jpg)".
    patterns.chop(1);
    const QString filter = QObject::tr("Images (%1)").arg(patterns);

    const QString path = QFileDialog::getOpenFileName(parent, QObject::tr("Select image file"), QString(), filter);
    if (path.isEmpty())
        return QStringLiteral("");
    if (!QImage(path).isNull())
        return path;
    QMessageBox::warning(nullptr, QObject::tr("Error"), QObject::tr("Can't read image."), QMessageBox::Ok);
    return QStringLiteral("");
}
