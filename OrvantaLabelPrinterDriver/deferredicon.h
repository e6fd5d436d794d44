#ifndef DEFERREDICON_H
#define DEFERREDICON_H

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon read from its file only when something first draws it. The application's icon is
// set in every component's Init, but only a window ever shows it, and reading an image file
// has Qt load and ask each of its image plug-ins: several milliseconds of a host's first print.
class DeferredIcon : public QIconEngine
{
public:
    explicit DeferredIcon(const QString &fileName);

    // An icon of the file that is read on first use.
    static QIcon fromFile(const QString &fileName);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    const QIcon &icon() const;

    QString fileName;
    mutable QIcon loaded;
    mutable bool read = false;
};

#endif // DEFERREDICON_H
