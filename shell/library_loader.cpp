/*
 * Binds named exports of a shared library with dlopen and dlsym, handing each address to its
 * library_function's assign; unload_library closes the handle and nulls it, so a second unload
 * does nothing.
 */
#include "shell/library_loader.h"

#include <QFile>

#include <dlfcn.h>

bool load_library_functions(void **handle, const QString &fileName,
                            std::initializer_list<library_function> functions)
{
    *handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!*handle)
        return false;
    for (const library_function &function : functions) {
        void *address = dlsym(*handle, function.name);
        if (!address)
            return false;
        function.assign(function.slot, address);
    }
    return true;
}

void unload_library(void **handle)
{
    if (*handle)
        dlclose(*handle);
    *handle = nullptr;
}
