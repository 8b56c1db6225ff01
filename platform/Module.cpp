#include "platform/Module.h"

#include <climits>
#include <cstdlib>

#include <dlfcn.h>

std::string moduleFileOf(const void *address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return std::string();
    // dladdr answers the name the module was loaded by, which may be relative.
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    return resolved;
}

void *moduleExportOf(const void *address, const char *name)
{
    const std::string file = moduleFileOf(address);
    if (file.empty())
        return nullptr;
    // Only a module that is loaded already: this takes one more reference on
    // it, given back at once.
    void *module = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    void *symbol = dlsym(module, name);
    // dlsym also searches the module's dependencies: keep only its own.
    if (symbol && moduleFileOf(symbol) != file)
        symbol = nullptr;
    dlclose(module);
    return symbol;
}
