// The options that start the bridge's Java virtual machine, built from the
// values of the environment variables CLASSPATH and QVDBC_JVM_OPTIONS, and
// the start-up record that carries them to JNI_CreateJavaVM.
// Internal to the bridge; pure, so it is tested without a virtual machine.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qvbridge {

// The longest value read from either variable; a longer value is ignored as
// if the variable were unset.
constexpr std::size_t kMaxVariableLength = 32766;
// The longest class path option, "-Djava.class.path=" included.
constexpr std::size_t kMaxClassPathOptionLength = 32766;
// The most items taken from QVDBC_JVM_OPTIONS; items after these are dropped.
constexpr std::size_t kMaxOptionItems = 9;

extern const char kClassPathPrefix[];
// The class path when CLASSPATH names nothing: Java reads an empty class path
// as the working directory, so it gets a path that cannot exist instead
// (/dev/null is never a directory).
extern const char kNoClassPath[];

// Entry 0 is the class path option: "-Djava.class.path=" and CLASSPATH with
// its empty entries dropped (an empty entry also means the working directory
// to Java; an explicit "." stays), or kNoClassPath when nothing remains or
// the option would be longer than kMaxClassPathOptionLength (never cut, which
// could name another file). Then the non-empty items of QVDBC_JVM_OPTIONS
// split at ';', untrimmed, in order, at most kMaxOptionItems of them.
// Either argument may be null (the variable is unset).
// `leftOut`, when given, receives one sentence for each value that was left
// out for its size, naming the variable (the user is told, never left to
// guess why a setting had no effect); values are not repeated, since an
// option may carry a secret.
std::vector<std::string> buildJvmOptions(const char *classpathEnv, const char *optionsEnv,
                                         std::vector<std::string> *leftOut = nullptr);

// The option that maps the class data sharing archive `archive`, made for
// the class path `archiveClassPath`, when the class path option (entry 0 of
// buildJvmOptions) is that class path or begins with it and a ':'; else "":
// on any other class path the machine would share no class at all, not even
// those of its own archive.
std::string sharedArchiveOption(const std::string &classPathOption, const std::string &archive,
                                const std::string &archiveClassPath);

// The invocation interface's start-up record for `options`: JNI 1.8,
// unrecognised options ignored. It points into `options`, which must outlive
// it; JNI_CreateJavaVM takes get(). `hooks` (options such as "vfprintf",
// "exit" and "abort" with a function in extraInfo) come first, so that the
// machine already uses them while it reads the other options.
class JvmStartArgs {
public:
    explicit JvmStartArgs(const std::vector<std::string> &options,
                          const std::vector<JavaVMOption> &hooks = {});
    JvmStartArgs(const JvmStartArgs &) = delete;
    JvmStartArgs &operator=(const JvmStartArgs &) = delete;

    JavaVMInitArgs *get() { return &args; }

private:
    std::vector<JavaVMOption> vmOptions;
    JavaVMInitArgs args;
};

}  // namespace qvbridge
