// The bound fetch reads its rows through a small Java class of the driver's
// own (RowsetReader.java, built into the driver as bytes and defined in the
// virtual machine at the first fetch): one entry into Java per group of rows
// instead of one per row and one per value, which cost more than the values.
// The Java side still calls next once per row and getRawData once per bound
// column and row; the values come back as one array of characters and one of
// lengths, copied here.
#pragma once

#include <jni.h>
#include <sql.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "handles/BindingList.h"

class WrapperRoot;

// A pending Java exception, thrown as the bridge throws every Java exception
// (J_java_lang_Throwable). ExceptionCheck first: it makes no local reference.
void throwPendingJava(JNIEnv *env);

class RowsetReader {
public:
    // A group of rows after at most this many characters of text (the rows
    // of long values are read a few at a time).
    static constexpr jint textBudget = 32768;

    struct Group {
        SQLULEN rows = 0;              // rows read whole
        bool ended = false;            // the result has no more rows
        bool onUnfinishedRow = false;  // the failure came after next moved on
        jthrowable failure = nullptr;  // local reference, or null
    };

    RowsetReader();
    ~RowsetReader();
    RowsetReader(const RowsetReader &) = delete;
    RowsetReader &operator=(const RowsetReader &) = delete;

    // Reads up to maxRows rows of the bound columns of the result set.
    // Throws what Java throws when the reader cannot be made or called.
    Group read(JNIEnv *env, jobject resultSet, const BindingList &bindings, SQLULEN maxRows);

    // The values of the group, in order, row by row: the text (terminated,
    // null for SQL NULL) and its length in characters (SQL_NULL_DATA for
    // SQL NULL).
    bool nextValue(const char16_t *&text, SQLLEN &length)
    {
        if (valueIndex >= lengths.size())
            return false;
        jint size = lengths[valueIndex++];
        if (size < 0) {
            text = nullptr;
            length = SQL_NULL_DATA;
        } else {
            text = characters.data() + position;
            length = size;
            position += (std::size_t)size + 1;
        }
        return true;
    }

private:
    std::unique_ptr<WrapperRoot> reader;
    std::vector<jint> columns;
    std::vector<jint> lengths;
    std::vector<char16_t> characters;
    std::size_t valueIndex = 0;
    std::size_t position = 0;
};
