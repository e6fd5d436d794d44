#ifndef LABELS_FORMATTING_H
#define LABELS_FORMATTING_H

#include "recordentry.h"

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QVariant>

namespace labels {

// One label template: size, columns, records and the expression data of the formula designers.
class Formatting
{
public:
    enum Table { DOCUMENT = 0, DOCHISTORY = 1, ITEM = 2, BARCODE = 3, GLOBALFIELD = 4 };

    struct UserField
    {
        int number = 1;
        QString name;
    };

    struct ExpressionField
    {
        QString visibleName;
        QString serviceName;
        QVariant value;
        QString type = QStringLiteral("all");
    };

    struct ExpressionTable
    {
        QString visibleName;
        QString serviceName;
        QList<ExpressionField> fields;
        bool availableForSaving = true;
    };

    using UserFields = QMultiMap<Table, UserField>;

    Formatting() = default;

    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    int columnCount() const { return m_columnCount; }
    void setColumnCount(int columnCount) { m_columnCount = columnCount; }
    const QList<RecordEntry> &records() const { return m_records; }
    QList<RecordEntry> &records() { return m_records; }
    QString templateVersion() const { return m_templateVersion; }
    void setTemplateVersion(const QString &templateVersion) { m_templateVersion = templateVersion; }

    // The table words of user fields, indexed by Table.
    static QString tableName(Table table);

    // Read and written directly by the reader and the formula designers.
    int orientation = 0; // as read; printing does not use it
    UserFields userFields;
    QList<ExpressionTable> tables;
    QString appId; // "04021986" marks a TolvarSmartPrint import

private:
    int m_width = 0;
    int m_height = 0;
    int m_columnCount = 1;
    QList<RecordEntry> m_records; // in drawing order
    QString m_templateVersion;
};

} // namespace labels

Q_DECLARE_METATYPE(labels::Formatting::UserFields)

#endif
