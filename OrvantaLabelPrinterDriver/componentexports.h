#ifndef COMPONENTEXPORTS_H
#define COMPONENTEXPORTS_H

#include "nativeapi.h"

// The Native API entry of the library: the host lists the component classes, creates a
// component by class name and destroys it again.
#define ORVANTA_NATIVE_EXPORT extern "C" __attribute__((visibility("default")))

ORVANTA_NATIVE_EXPORT const WCHAR_T *GetClassNames();
ORVANTA_NATIVE_EXPORT long GetClassObject(const WCHAR_T *className, IComponentBase **component);
ORVANTA_NATIVE_EXPORT long DestroyObject(IComponentBase **component);

#endif // COMPONENTEXPORTS_H
