#ifndef FILESELECTOREDITOR_H
#define FILESELECTOREDITOR_H

#include <QByteArray>
#include <QPushButton>

// Edits an image field's picture: a "Browse" button that asks for an image file and holds
// the file's bytes. The file dialog is modal, so the property table may ask to close the
// editor while it is open; ItemDelegate keeps a clicked editor alive until closed().
class FileSelectorEditor : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QByteArray value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit FileSelectorEditor(QWidget *parent = nullptr);
    ~FileSelectorEditor() override;

    QByteArray value() const { return bytes; }
    void setValue(const QByteArray &value) { bytes = value; }
    // Set by the first click, never cleared.
    bool wasClicked() const { return clicked; }

    // Asks for an image file: the path of a file that loads as an image, an empty string when
    // the user chose nothing or the file is no image (after a warning), or a null string when
    // no image format is supported.
    static QString getImage(QWidget *parent);

signals:
    void valueChanged();
    // The chosen file's bytes are in value(): the editor's work is done.
    void closed();

public slots:
    void onClicked();

private:
    QByteArray bytes;
    bool clicked = false;
};

#endif // FILESELECTOREDITOR_H
