// The bridge's string: one reference to a java.lang.String plus native views
// of it, each made on first request and owned by the string.
#pragma once

#include <jni.h>

#include "BridgeExport.h"
#include "platform/Bstr.h"

enum EncodingType {
    ENCODING_NATIVE = 0,  // the process locale's narrow code set
    ENCODING_UTF = 1      // JNI's modified UTF-8 (any non-zero value)
};

class QVDBCSTD_API QOTString {
public:
    QOTString(_jstring *string);
    QOTString(_jobject *string);
    QOTString(const QOTString &other);
    explicit QOTString(BSTR text);                       // null gives an empty string
    QOTString(const unsigned short *units, int length);  // UTF-16 units; null or length < 0: empty
    explicit QOTString(const char16_t *text);            // zero-terminated UTF-16; null gives a null string
    explicit QOTString(char *modifiedUtf8);              // null gives a null string
    QOTString(const char *text, EncodingType encoding);  // null gives a null string
    virtual ~QOTString();

    QOTString &operator=(const QOTString &other);

    jint getSize();
    jstring getJstring() const;
    unsigned short *getUnicode();
    char16_t *getNativeW();
    char *getUTF();
    char *getNative();
    BSTR getBSTR();

private:
    void finish(JNIEnv_ *env);

    // The views are the string's own copies, each with a zero terminator.
    jstring javaString = nullptr;
    jchar *unicodeChars = nullptr;
    char *utfChars = nullptr;
    char *nativeChars = nullptr;
    BSTR bstr = nullptr;
    jint isGlobalRef = 0;
};
