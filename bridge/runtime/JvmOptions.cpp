/*
 * Turns the values of CLASSPATH and QVDBC_JVM_OPTIONS into JVM option strings and wraps them in
 * the record that JNI_CreateJavaVM reads. buildJvmOptions puts the class path option first and the
 * QVDBC_JVM_OPTIONS items after it, splitting both with nonEmptyPieces. sharedArchiveOption later
 * reads that first entry back to decide whether an archive may be mapped. A value dropped for its
 * size adds a sentence to leftOut instead of failing the start.
 */
#include "JvmOptions.h"

#include <cstring>

namespace qvbridge {

const char kClassPathPrefix[] = "-Djava.class.path=";
const char kNoClassPath[] = "/dev/null/no-class-path";

namespace {

// The variable's value, or null when it is unset or too long to be read.
const char *readable(const char *value) {
    // The limit is 32766 characters: a value of exactly that length is read, but one character
    // more drops the whole value.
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
        // Steps past the separator but never past the terminator, so the loop ends. For example,
        // "a;;b;" yields "a" and "b", and a trailing separator adds nothing.
        p = *end != '\0' ? end + 1 : end;
    }
    return pieces;
}

std::string classPathOption(const char *classpathEnv, std::vector<std::string> *leftOut) {
    // The path may use 32766 - 18 = 32748 characters once the prefix is counted.
    const std::size_t room = kMaxClassPathOptionLength - (sizeof kClassPathPrefix - 1);
    std::string path;
    bool tooLong = classpathEnv && !readable(classpathEnv);
    if (!tooLong && classpathEnv) {
        for (const std::string &entry : nonEmptyPieces(classpathEnv, ':')) {
            if (!path.empty())
                path += ':';
            path += entry;
        }
        // The size is checked after rejoining, because dropping empty entries can shorten the
        // value: "a.jar::b.jar" becomes "a.jar:b.jar".
        tooLong = path.size() > room;
    }
    if (tooLong && leftOut)
        leftOut->push_back("CLASSPATH was ignored: it is longer than the " + std::to_string(room) +
                           " characters a class path can take, so the class path names nothing");
    std::string option = kClassPathPrefix;
    if (path.empty() || tooLong)
        return option + kNoClassPath;
    return option + path;
}

}  // namespace

std::vector<std::string> buildJvmOptions(const char *classpathEnv, const char *optionsEnv,
                                         std::vector<std::string> *leftOut) {
    std::vector<std::string> options{classPathOption(classpathEnv, leftOut)};
    if (const char *value = readable(optionsEnv)) {
        std::vector<std::string> items = nonEmptyPieces(value, ';');
        // With twelve items, the first nine are kept and the note says that the last 3 were left
        // out.
        if (items.size() > kMaxOptionItems) {
            if (leftOut)
                leftOut->push_back("QVDBC_JVM_OPTIONS names " + std::to_string(items.size()) +
                                   " options and at most " + std::to_string(kMaxOptionItems) +
                                   " are taken: the last " +
                                   std::to_string(items.size() - kMaxOptionItems) +
                                   " were left out");
            items.resize(kMaxOptionItems);
        }
        options.insert(options.end(), items.begin(), items.end());
    } else if (optionsEnv && leftOut) {
        leftOut->push_back("QVDBC_JVM_OPTIONS was ignored: it is longer than " +
                           std::to_string(kMaxVariableLength) + " characters");
    }
    return options;
}

std::string sharedArchiveOption(const std::string &classPathOption, const std::string &archive,
                                const std::string &archiveClassPath) {
    const std::string prefix = kClassPathPrefix;
    // No sharing option is given when entry 0 is not a class path option, or when the archive or
    // its class path is missing.
    if (archive.empty() || archiveClassPath.empty() || classPathOption.compare(0, prefix.size(), prefix) != 0)
        return "";
    std::string path = classPathOption.substr(prefix.size());
    // A prefix match counts only if it ends at an entry boundary. With "/opt/a.jar" as the archive
    // path, "/opt/a.jar:/x" matches but "/opt/a.jarx" does not.
    if (path.compare(0, archiveClassPath.size(), archiveClassPath) != 0 ||
        (path.size() > archiveClassPath.size() && path[archiveClassPath.size()] != ':'))
        return "";
    return "-XX:SharedArchiveFile=" + archive;
}

JvmStartArgs::JvmStartArgs(const std::vector<std::string> &options,
                           const std::vector<JavaVMOption> &hooks)
    : vmOptions(hooks) {
    for (const std::string &option : options)
        vmOptions.push_back(JavaVMOption{const_cast<char *>(option.c_str()), nullptr});
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    // vmOptions is not changed after this, so the data pointer stays valid. Copying is deleted, so
    // no copy can point into another record's vector.
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_TRUE;
}

}  // namespace qvbridge
