#include <QtCore/QtGlobal>
#include <QtCore/QDir>

// The translations and the icon live in a static library; register them when the
// shared library is loaded, so ":/translations" exists before any component asks for it.
static void initLibraryResources()
{
    Q_INIT_RESOURCE(resources);
}
Q_CONSTRUCTOR_FUNCTION(initLibraryResources)
