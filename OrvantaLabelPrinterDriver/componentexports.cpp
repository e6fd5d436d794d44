#include "componentexports.h"

#include "hosttext.h"
#include "orvantalabelprinterdriver.h"

#include <QString>

#include <climits>
#include <cstring>

namespace {

const QString componentClassName = QStringLiteral("OrvantaLabelPrinterDriver");

IComponentBase *createComponent(const WCHAR_T *className)
{
    if (hostText(className, hostStringLength(className)) != componentClassName)
        return nullptr;
    return new OrvantaLabelPrinterDriver;
}

} // namespace

const WCHAR_T *GetClassNames()
{
    // Built once and kept for the life of the process: the host may hold on to it.
    static WCHAR_T *classNames = nullptr;
    if (!classNames) {
        // The extra unit is for the terminating zero, which utf16() supplies: 25 characters make
        // 26 units.
        const size_t units = size_t(componentClassName.size()) + 1;
        classNames = new WCHAR_T[units];
        std::memcpy(classNames, componentClassName.utf16(), units * sizeof(WCHAR_T));
    }
    return classNames;
}

long GetClassObject(const WCHAR_T *className, IComponentBase **component)
{
    // A slot that already holds a component is refused, since overwriting it would lose that
    // pointer.
    if (!component || *component)
        return 0;
    *component = className ? createComponent(className) : nullptr;
    return long(reinterpret_cast<intptr_t>(*component));
}

long DestroyObject(IComponentBase **component)
{
    if (!component || !*component)
        return -1;
    delete *component;
    *component = nullptr;
    return 0;
}
