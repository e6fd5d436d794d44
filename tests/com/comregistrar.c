/* Loads the library by the path given, as a registration tool does, and registers or
 * unregisters its COM class in a process of its own: a process maps a library once, under the
 * name it was first loaded by, so a second name needs a second process.
 *
 *   comregistrar LIBRARY register | unregister
 *
 * Exits with 0 when the call answered S_OK. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 3 || (strcmp(argv[2], "register") != 0 && strcmp(argv[2], "unregister") != 0)) {
        printf("usage: comregistrar LIBRARY register|unregister\n");
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    int32_t (*call)(void) = NULL;
    *(void **)(&call) = dlsym(library, strcmp(argv[2], "register") == 0 ? "DllRegisterServer" : "DllUnregisterServer");
    if (!call) {
        printf("no registration functions in %s\n", argv[1]);
        return 2;
    }
    const int32_t result = call();
    printf("%s: 0x%08x\n", argv[2], (unsigned)result);
    return result == 0 ? 0 : 1;
}
