// Small helpers shared by the proxy tests.
#pragma once

#include <string>

#include "Environment.h"
#include "QOTString.h"

namespace proxytest {

inline JNIEnv_ *env() { return Environment::getEnvironment(); }

inline QOTString text(const char *utf8) { return QOTString(utf8, ENCODING_UTF); }

// A string as UTF-8 for comparison; "<null>" for a Java null.
inline std::string show(QOTString s) {
    if (s.getJstring() == nullptr)
        return "<null>";
    return s.getUTF();
}

}  // namespace proxytest
