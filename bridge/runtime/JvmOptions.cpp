#include "JvmOptions.h"

#include <cstring>

namespace qvbridge {

const char kClassPathPrefix[] = "-Djava.class.path=";
const char kNoClassPath[] = "/dev/null/no-class-path";

namespace {

// The variable's value, or null when it is unset or too long to be read.
const char *readable(const char *value) {
    if (value && std::strlen(value) <= kMaxVariableLength)
        return value;
    return nullptr;
}

// Splits at `separator`, leaving out empty pieces.
std::vector<std::string> nonEmptyPieces(const char *text, char separator) {
    std::vector<std::string> pieces;
    for (const char *p = text; *p != '\0';) {
        const char *end = std::strchr(p, separator);
        if (!end)
            end = p + std::strlen(p);
        if (end > p)
            pieces.emplace_back(p, end);
        p = *end != '\0' ? end + 1 : end;
    }
    return pieces;
}

std::string classPathOption(const char *classpathEnv) {
    std::string path;
    if (const char *value = readable(classpathEnv)) {
        for (const std::string &entry : nonEmptyPieces(value, ':')) {
            if (!path.empty())
                path += ':';
            path += entry;
        }
    }
    std::string option = kClassPathPrefix;
    if (path.empty() || option.size() + path.size() > kMaxClassPathOptionLength)
        return option + kNoClassPath;
    return option + path;
}

}  // namespace

std::vector<std::string> buildJvmOptions(const char *classpathEnv, const char *optionsEnv) {
    std::vector<std::string> options{classPathOption(classpathEnv)};
    if (const char *value = readable(optionsEnv)) {
        std::vector<std::string> items = nonEmptyPieces(value, ';');
        if (items.size() > kMaxOptionItems)
            items.resize(kMaxOptionItems);
        options.insert(options.end(), items.begin(), items.end());
    }
    return options;
}

JvmStartArgs::JvmStartArgs(const std::vector<std::string> &options) : vmOptions(options.size()) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        vmOptions[i].optionString = const_cast<char *>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_TRUE;
}

}  // namespace qvbridge
