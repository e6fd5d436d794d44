#ifndef ITEMEDITORFACTORY_H
#define ITEMEDITORFACTORY_H

#include <QItemEditorFactory>
#include <QSet>

// The property table's editors by value type: its own creators first, then a fallback
// factory (Qt's default one, for numbers and text).
class ItemEditorFactory : public QItemEditorFactory
{
public:
    ItemEditorFactory() = default;

    QWidget *createEditor(int userType, QWidget *parent) const override;
    QByteArray valuePropertyName(int userType) const override;

    // Not owned; null until set.
    void setFallbackFactory(const QItemEditorFactory *factory) { fallbackFactory = factory; }

    // Qt's registration, remembering which types have a creator of this factory.
    void registerEditor(int userType, QItemEditorCreatorBase *creator);

private:
    const QItemEditorFactory *fallbackFactory = nullptr;
    QSet<int> ownTypes;
};

#endif // ITEMEDITORFACTORY_H
