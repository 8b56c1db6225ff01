/*
 * Defines, once per process, a Java helper class from bytes built into the driver, and uses one
 * instance of it per reader to pull a whole group of rows from a Java result set in a single call.
 * readerClass finds the class and its member ids under a mutex and keeps a global reference to it.
 * read calls the Java read method and copies the lengths and characters into native buffers. It
 * then works out where each value's text starts and maps each column number to its place in the
 * asked list, so that find can index a value directly. Each JNI step that can raise an exception
 * is followed by throwPendingJava, which turns the pending Java exception into a thrown
 * J_java_lang_Throwable.
 */
#include "handles/RowsetReader.h"

#include <mutex>

#include "Environment.h"
#include "WrapperRoot.h"
#include "java/lang/J_java_lang_Throwable.h"

// The compiled RowsetReader class, generated at build time.
extern const unsigned char rowsetReaderClass[];
extern const std::size_t rowsetReaderClassSize;

// The exception is cleared before the wrapper is built, since most JNI calls are not allowed while
// one is pending. The local reference is deleted before the throw, because nothing in this scope
// can free it once the stack unwinds.
void throwPendingJava(JNIEnv *env)
{
    if (!env->ExceptionCheck())
        return;
    jthrowable pending = env->ExceptionOccurred();
    env->ExceptionClear();
    J_java_lang_Throwable thrown(pending);
    env->DeleteLocalRef(pending);
    throw thrown;
}

namespace {

constexpr const char *className = "qvodbc/RowsetReader";

// A local reference deleted when it goes out of scope, also when a Java
// exception is thrown on.
template <class Reference>
class Local {
public:
    // A null reference is skipped on destruction, so a failed JNI lookup can be wrapped as it is.
    Local(JNIEnv *env, Reference reference) : env(env), reference(reference) {}
    ~Local()
    {
        if (reference)
            env->DeleteLocalRef(reference);
    }
    // Copying is deleted so that each wrapped reference is deleted exactly once.
    Local(const Local &) = delete;
    Local &operator=(const Local &) = delete;
    // The conversion lets a Local be passed straight to JNI calls while the Local keeps ownership.
    operator Reference() const { return reference; }

private:
    JNIEnv *env;
    Reference reference;
};

// The class and its members, found once for the process: the virtual
// machine, once started, lives as long as the process.
struct ReaderClass {
    // The class is a global reference so that it outlives the call that found it; a non-null type
    // marks the whole struct as filled.
    jclass type = nullptr;  // global reference
    jmethodID construct = nullptr;
    jmethodID read = nullptr;
    jfieldID text = nullptr;
    jfieldID lengths = nullptr;
    jfieldID ended = nullptr;
    jfieldID failure = nullptr;
    jfieldID onUnfinishedRow = nullptr;
    jfieldID valueFailures = nullptr;
};

// Calls Class.getClassLoader on the object's class and returns a local reference that the caller
// must delete. A null result stands for the boot loader.
jobject classLoaderOf(JNIEnv *env, jobject object)
{
    Local<jclass> type(env, env->GetObjectClass(object));
    Local<jclass> classType(env, env->FindClass("java/lang/Class"));
    throwPendingJava(env);
    jmethodID getLoader = env->GetMethodID(classType, "getClassLoader", "()Ljava/lang/ClassLoader;");
    throwPendingJava(env);
    jobject loader = env->CallObjectMethod(type, getLoader);
    throwPendingJava(env);
    return loader;
}

// The class as a copy of the driver loaded before in this process defined
// it with `loader` (null: the boot loader).
jclass classDefinedBefore(JNIEnv *env, jobject loader)
{
    if (!loader)
        return env->FindClass(className);
    Local<jclass> loaderType(env, env->FindClass("java/lang/ClassLoader"));
    throwPendingJava(env);
    jmethodID loadClass =
        env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    throwPendingJava(env);
    // ClassLoader.loadClass takes the dotted binary name, unlike FindClass and DefineClass, which
    // take the slash-separated className.
    Local<jstring> name(env, env->NewStringUTF("qvodbc.RowsetReader"));
    throwPendingJava(env);
    // The result is a local reference; any exception from loadClass is left pending for the caller
    // to check.
    return static_cast<jclass>(env->CallObjectMethod(loader, loadClass, (jstring)name));
}

// Local reference to the class, defined with the class loader of the result
// set's class, which sees the client's interfaces.
jclass defineReaderClass(JNIEnv *env, jobject resultSet)
{
    Local<jobject> loader(env, classLoaderOf(env, resultSet));
    // The embedded bytes are defined under the result set's loader; on failure DefineClass returns
    // null and leaves an exception pending.
    jclass type = env->DefineClass(className, loader, reinterpret_cast<const jbyte *>(rowsetReaderClass),
                                   (jsize)rowsetReaderClassSize);
    if (type)
        return type;
    // A LinkageError says that the loader has the class already.
    Local<jthrowable> refused(env, env->ExceptionOccurred());
    env->ExceptionClear();
    Local<jclass> linkageError(env, env->FindClass("java/lang/LinkageError"));
    throwPendingJava(env);
    // Any other failure is thrown back into Java so that throwPendingJava raises it here as a C++
    // exception.
    if (!env->IsInstanceOf(refused, linkageError)) {
        env->Throw(refused);
        throwPendingJava(env);
    }
    type = classDefinedBefore(env, loader);
    throwPendingJava(env);
    return type;
}

const ReaderClass &readerClass(JNIEnv *env, jobject resultSet)
{
    // The mutex serialises the first use from several threads. found is assigned as a whole only
    // after every lookup has succeeded, so a failed lookup leaves found.type null and the next
    // call tries again.
    static std::mutex guard;
    static ReaderClass found;
    std::lock_guard<std::mutex> lock(guard);
    if (found.type)
        return found;
    // The local class reference is freed when this function returns; only the global reference
    // made below survives.
    Local<jclass> type(env, defineReaderClass(env, resultSet));
    ReaderClass members;
    auto method = [&](const char *name, const char *signature) {
        jmethodID id = env->GetMethodID(type, name, signature);
        throwPendingJava(env);
        return id;
    };
    auto field = [&](const char *name, const char *signature) {
        jfieldID id = env->GetFieldID(type, name, signature);
        throwPendingJava(env);
        return id;
    };
    members.construct = method("<init>", "()V");
    // The arguments are the result set, the column array and three ints (row limit, text budget,
    // kept characters); the method returns the number of rows read.
    members.read = method("read", "(Lcom/orvex/qv/dbc/base/database/IResultSet;[IIII)I");
    members.text = field("text", "[C");
    members.lengths = field("lengths", "[I");
    members.ended = field("ended", "Z");
    members.failure = field("failure", "Ljava/lang/Throwable;");
    members.onUnfinishedRow = field("onUnfinishedRow", "Z");
    members.valueFailures = field("valueFailures", "[Ljava/lang/Throwable;");
    // The global reference is taken last, so found.type becomes non-null only together with every
    // id.
    members.type = static_cast<jclass>(env->NewGlobalRef(type));
    found = members;
    return found;
}

}  // namespace

RowsetReader::RowsetReader() = default;
RowsetReader::~RowsetReader() = default;

void RowsetReader::read(JNIEnv *env, jobject resultSet, const std::vector<int> &asked,
                        SQLULEN maxRows, SQLLEN first)
{
    // The previous group is cleared first, so a read that throws leaves groupRows at zero and find
    // answers false.
    forgetGroup();
    columns.assign(asked.begin(), asked.end());
    const ReaderClass &java = readerClass(env, resultSet);
    // The Java reader is made once and kept across reads so its text array keeps its room; only
    // discard drops it.
    if (!reader) {
        Local<jobject> made(env, env->NewObject(java.type, java.construct));
        throwPendingJava(env);
        reader = std::make_unique<WrapperRoot>(made);
    }
    Local<jintArray> columnArray(env, env->NewIntArray((jsize)columns.size()));
    throwPendingJava(env);
    env->SetIntArrayRegion(columnArray, 0, (jsize)columns.size(), columns.data());
    // SQLULEN is wider than jint, so a limit such as 2^32 becomes INT32_MAX instead of wrapping to
    // zero.
    jint most = maxRows > (SQLULEN)INT32_MAX ? INT32_MAX : (jint)maxRows;
    // keptBytes of 1 MiB gives 524288 characters.
    constexpr jint keptChars = (jint)(keptBytes / sizeof(jchar));
    jint rows = env->CallIntMethod(*reader, java.read, resultSet, (jintArray)columnArray, most,
                                   textBudget, keptChars);
    throwPendingJava(env);

    // The values of the rows read, and where each one's text starts.
    std::size_t values = (std::size_t)rows * columns.size();
    lengths.resize(values);
    starts.resize(values);
    if (values > 0) {
        Local<jintArray> lengthArray(env, static_cast<jintArray>(env->GetObjectField(*reader, java.lengths)));
        env->GetIntArrayRegion(lengthArray, 0, (jsize)values, lengths.data());
        throwPendingJava(env);
    }
    std::size_t used = 0;
    // Each non-negative length takes length+1 characters, the extra one for the terminator. A
    // negative length (SQL NULL or a failure) takes none but still gets a start. For example,
    // lengths 3, -1, 2 give starts 0, 4, 4 and a used count of 7.
    for (std::size_t i = 0; i < values; ++i) {
        starts[i] = used;
        if (lengths[i] >= 0)
            used += (std::size_t)lengths[i] + 1;
    }
    // A buffer over keptBytes that would be a quarter full or less is dropped before the resize,
    // so the resize allocates only what is needed.
    if (holdsTooMuch(characters.capacity() * sizeof(char16_t), used * sizeof(char16_t)))
        std::vector<char16_t>().swap(characters);
    characters.resize(used);
    // The Java text's length, read with its characters: a read that used
    // none left it within keptChars (the same rule in Java).
    javaTextLength = 0;
    if (used > 0) {
        Local<jcharArray> textArray(env, static_cast<jcharArray>(env->GetObjectField(*reader, java.text)));
        javaTextLength = env->GetArrayLength(textArray);
        // Only the used characters are copied; the Java array may be longer because it keeps its
        // room. jchar and char16_t are both 16 bits.
        env->GetCharArrayRegion(textArray, 0, (jsize)used, reinterpret_cast<jchar *>(characters.data()));
        throwPendingJava(env);
    }

    // positionOf grows to the largest asked column number; entries for columns that were not asked
    // stay -1 from forgetGroup. Negative column numbers are skipped, and for a column asked twice
    // the later place wins.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0)
            continue;
        if (positionOf.size() <= (std::size_t)columns[i])
            positionOf.resize((std::size_t)columns[i] + 1, -1);
        positionOf[(std::size_t)columns[i]] = (int)i;
    }
    firstRow = first;
    groupRows = (SQLULEN)rows;
    groupEnded = env->GetBooleanField(*reader, java.ended);
    unfinishedRow = env->GetBooleanField(*reader, java.onUnfinishedRow);
    Local<jobject> failure(env, env->GetObjectField(*reader, java.failure));
    // Only the presence of a failure is recorded here; throwFailure fetches the Throwable again
    // from the Java field.
    groupFailed = (jobject)failure != nullptr;
}

void RowsetReader::discard()
{
    forgetGroup();
    giveBackIfLarge(characters);
    giveBackIfLarge(lengths);
    giveBackIfLarge(starts);
    // A new reader starts small; the old one and its text go with the
    // garbage collector.
    if ((std::size_t)javaTextLength * sizeof(jchar) > keptBytes) {
        reader.reset();
        javaTextLength = 0;
    }
}

std::size_t RowsetReader::heldTextBytes(JNIEnv *env) const
{
    // Counts the native capacity plus the whole length of the Java array.
    std::size_t held = characters.capacity() * sizeof(char16_t);
    if (reader) {
        // A reader exists only after readerClass has succeeded, so the null result set here is
        // never used to define the class.
        const ReaderClass &java = readerClass(env, nullptr);
        Local<jcharArray> textArray(env, static_cast<jcharArray>(env->GetObjectField(*reader, java.text)));
        held += (std::size_t)env->GetArrayLength(textArray) * sizeof(jchar);
    }
    return held;
}

void RowsetReader::forgetGroup()
{
    columns.clear();
    // positionOf keeps its size, with every entry set back to -1, so later reads reuse its room.
    positionOf.assign(positionOf.size(), -1);
    lengths.clear();
    starts.clear();
    characters.clear();
    firstRow = 0;
    groupRows = taken = 0;
    groupEnded = groupFailed = unfinishedRow = false;
}

namespace {

// A failure the reader kept, thrown as the bridge throws every Java exception.
[[noreturn]] void throwKept(JNIEnv *env, jobject kept)
{
    // Takes ownership of the local reference `kept` and deletes it once the wrapper is built.
    J_java_lang_Throwable thrown(static_cast<jthrowable>(kept));
    env->DeleteLocalRef(kept);
    throw thrown;
}

}  // namespace

void RowsetReader::throwFailure(JNIEnv *env)
{
    // The flag is cleared before the Throwable is fetched, so it stays cleared even though this
    // function always throws.
    groupFailed = false;
    const ReaderClass &java = readerClass(env, nullptr);
    throwKept(env, env->GetObjectField(*reader, java.failure));
}

void RowsetReader::throwFailureOf(JNIEnv *env, int column)
{
    const ReaderClass &java = readerClass(env, nullptr);
    Local<jobjectArray> failures(env, static_cast<jobjectArray>(env->GetObjectField(*reader, java.valueFailures)));
    // The failures array is indexed by the column's place among the asked columns, not by row. The
    // caller must already have seen a failed value for this column from find, so positionOf holds
    // a valid place.
    jobject kept = env->GetObjectArrayElement(failures, (jsize)positionOf[(std::size_t)column]);
    throwPendingJava(env);
    throwKept(env, kept);
}
