// The loaded module (shared library or program) that holds a piece of code:
// its file and its own exported functions, as a library finds itself on
// Windows through the instance handle it was given.
#pragma once

#include <string>

// Absolute file name of the module that holds `address`; empty when it
// cannot be told.
std::string moduleFileOf(const void *address);

// The module's own export `name` (not one of the same name that another
// module of the process exports), or null when it has none.
void *moduleExportOf(const void *address, const char *name);
