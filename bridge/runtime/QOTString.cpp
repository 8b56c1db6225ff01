#include "QOTString.h"

#include <cstring>
#include <new>
#include <string>

#include "Environment.h"
#include "platform/CodePage.h"

namespace {

const jchar kNoUnits[1] = {0};

// A new local reference to a string of `length` units (none for null units or
// a negative length); null when the virtual machine cannot make it, with its
// exception left pending for the next check.
jstring newString(JNIEnv *env, const jchar *units, jsize length) {
    if (!units || length < 0)
        return env->NewString(kNoUnits, 0);
    return env->NewString(units, length);
}

}  // namespace

QOTString::QOTString(_jstring *string) : QOTString(static_cast<_jobject *>(string)) {}

QOTString::QOTString(_jobject *string) : isGlobalRef(1) {
    JNIEnv *env = Environment::getEnvironment();
    if (string)
        javaString = static_cast<jstring>(env->NewGlobalRef(string));
}

QOTString::QOTString(const QOTString &other) : isGlobalRef(1) {
    JNIEnv *env = Environment::getEnvironment();
    if (other.javaString)
        javaString = static_cast<jstring>(env->NewGlobalRef(other.javaString));
}

QOTString::QOTString(BSTR text) {
    JNIEnv *env = Environment::getEnvironment();
    javaString = newString(env, reinterpret_cast<const jchar *>(BstrChars(text)),
                           static_cast<jsize>(SysStringLen(text)));
}

// A null `units` or a negative `length` gives an empty string.
QOTString::QOTString(const unsigned short *units, int length) {
    JNIEnv *env = Environment::getEnvironment();
    javaString = newString(env, units, length);
}

// A null text gives a null string, as a null narrow text does.
QOTString::QOTString(const char16_t *text) {
    JNIEnv *env = Environment::getEnvironment();
    if (text)
        javaString = newString(env, reinterpret_cast<const jchar *>(text),
                               static_cast<jsize>(std::char_traits<char16_t>::length(text)));
}

QOTString::QOTString(char *modifiedUtf8) : QOTString(modifiedUtf8, ENCODING_UTF) {}

QOTString::QOTString(const char *text, EncodingType encoding) {
    JNIEnv *env = Environment::getEnvironment();
    if (!text)
        return;
    if (encoding != ENCODING_NATIVE) {
        javaString = env->NewStringUTF(text);
        return;
    }
    std::u16string units = narrowToUtf16(text, std::strlen(text));
    javaString = newString(env, reinterpret_cast<const jchar *>(units.data()),
                           static_cast<jsize>(units.size()));
}

QOTString::~QOTString() {
    JNIEnv *env = nullptr;
    if (javaString) {
        // Never throw from a destructor: without an environment the
        // reference cannot be released and is left behind.
        try {
            env = Environment::getEnvironment();
        } catch (char *) {
        }
    }
    finish(env);
}

QOTString &QOTString::operator=(const QOTString &other) {
    if (this == &other)
        return *this;
    JNIEnv *env = Environment::getEnvironment();
    jstring target =
        other.javaString ? static_cast<jstring>(env->NewGlobalRef(other.javaString)) : nullptr;
    finish(env);
    javaString = target;
    isGlobalRef = 1;
    return *this;
}

void QOTString::finish(JNIEnv_ *env) {
    delete[] utfChars;
    delete[] unicodeChars;
    delete[] nativeChars;
    SysFreeString(bstr);
    if (javaString && env) {
        if (isGlobalRef)
            env->DeleteGlobalRef(javaString);
        else
            env->DeleteLocalRef(javaString);
    }
    javaString = nullptr;
    unicodeChars = nullptr;
    utfChars = nullptr;
    nativeChars = nullptr;
    bstr = nullptr;
}

jint QOTString::getSize() {
    if (!javaString)
        return 0;
    return Environment::getEnvironment()->GetStringLength(javaString);
}

jstring QOTString::getJstring() const {
    return javaString;
}

unsigned short *QOTString::getUnicode() {
    if (javaString && !unicodeChars) {
        JNIEnv *env = Environment::getEnvironment();
        jsize length = env->GetStringLength(javaString);
        unicodeChars = new (std::nothrow) jchar[length + 1];
        if (unicodeChars) {
            env->GetStringRegion(javaString, 0, length, unicodeChars);
            unicodeChars[length] = 0;
        }
    }
    return unicodeChars;
}

char16_t *QOTString::getNativeW() {
    return reinterpret_cast<char16_t *>(getUnicode());
}

char *QOTString::getUTF() {
    if (javaString && !utfChars) {
        JNIEnv *env = Environment::getEnvironment();
        jsize length = env->GetStringLength(javaString);
        jsize bytes = env->GetStringUTFLength(javaString);
        utfChars = new (std::nothrow) char[bytes + 1];
        if (utfChars) {
            env->GetStringUTFRegion(javaString, 0, length, utfChars);
            utfChars[bytes] = '\0';
        }
    }
    return utfChars;
}

// Ends at the first zero unit, as a C string must.
char *QOTString::getNative() {
    const char16_t *units = getNativeW();
    if (units && !nativeChars) {
        std::string text = utf16ToNarrow(units, std::char_traits<char16_t>::length(units));
        nativeChars = new (std::nothrow) char[text.size() + 1];
        if (nativeChars)
            std::memcpy(nativeChars, text.c_str(), text.size() + 1);
    }
    return nativeChars;
}

// Holds every unit, embedded zero units included; empty for a null string.
BSTR QOTString::getBSTR() {
    if (!bstr) {
        if (!javaString) {
            bstr = SysAllocString(u"");
        } else {
            const char16_t *units = getNativeW();
            bstr = SysAllocStringLen(units, units ? static_cast<std::uint32_t>(getSize()) : 0);
        }
    }
    return bstr;
}
