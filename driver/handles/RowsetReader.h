// The fetch reads its rows through a small Java class of the driver's own
// (RowsetReader.java, built into the driver as bytes and defined in the
// virtual machine at the first fetch): one entry into Java per group of rows
// instead of one per row and one per value, which cost more than the values.
// The Java side still calls next once per row and getRawData once per asked
// column and row; the values come back as one array of characters and one of
// lengths, copied here. A group stays until the next read, so SQLGetData
// finds the values of the rows read whole.
#pragma once

#include <jni.h>
#include <sql.h>

#include <cstddef>
#include <memory>
#include <vector>

class WrapperRoot;

// A pending Java exception, thrown as the bridge throws every Java exception
// (J_java_lang_Throwable). ExceptionCheck first: it makes no local reference.
void throwPendingJava(JNIEnv *env);

class RowsetReader {
public:
    // A group of rows after at most this many characters of text (the rows
    // of long values are read a few at a time).
    static constexpr jint textBudget = 32768;

    // The buffers of the fetch's text (here, in the Java reader, the
    // statement's own) keep their room from group to group, so ordinary
    // rows cost no allocation; but one long value must not hold many times
    // its size for the statement's life. A buffer of more than keptBytes
    // that is to hold a quarter of it or less is made anew at the size
    // needed, and a closed cursor gives such a buffer back.
    static constexpr std::size_t keptBytes = std::size_t(1) << 20;
    static bool holdsTooMuch(std::size_t heldBytes, std::size_t neededBytes)
    {
        return heldBytes > keptBytes && neededBytes <= heldBytes / 4;
    }
    template <class T>
    static void giveBackIfLarge(std::vector<T> &buffer)
    {
        if (buffer.capacity() * sizeof(T) > keptBytes)
            std::vector<T>().swap(buffer);
    }

    // One value of the group: its text (terminated, null for SQL NULL and
    // for a failed read) and its length in characters (SQL_NULL_DATA for SQL
    // NULL); `failed` when its getRawData threw (throwFailureOf throws it).
    struct Value {
        const char16_t *text = nullptr;
        SQLLEN length = SQL_NULL_DATA;
        bool failed = false;
    };

    RowsetReader();
    ~RowsetReader();
    RowsetReader(const RowsetReader &) = delete;
    RowsetReader &operator=(const RowsetReader &) = delete;

    // Reads up to maxRows rows of the given columns of the result set, the
    // first of them being result row `firstRow`. Throws what Java throws
    // when the reader cannot be made or called.
    void read(JNIEnv *env, jobject resultSet, const std::vector<int> &columns, SQLULEN maxRows,
              SQLLEN firstRow);
    // Forgets the group (a new result, a closed cursor), giving back room
    // beyond keptBytes here and in Java.
    void discard();
    // Bytes of text room held here and in the Java reader, for tests.
    std::size_t heldTextBytes(JNIEnv *env) const;

    SQLULEN rows() const { return groupRows; }
    // Rows of the group not yet taken by the fetch.
    SQLULEN unread() const { return groupRows - taken; }
    // The fetch delivers the group's next row.
    void take() { ++taken; }
    bool ended() const { return groupEnded; }
    // A failure stopped the read after its rows (until throwFailure).
    bool failed() const { return groupFailed; }
    bool onUnfinishedRow() const { return unfinishedRow; }
    // Throws what stopped the read; the group then counts as not failed, so
    // the next read tries again.
    [[noreturn]] void throwFailure(JNIEnv *env);

    // The value of `column` in result row `row`, when the group holds it.
    bool find(SQLLEN row, int column, Value &value) const
    {
        if (row < firstRow || row >= firstRow + (SQLLEN)groupRows || column < 0 ||
            (std::size_t)column >= positionOf.size() || positionOf[column] < 0)
            return false;
        value = valueAt((std::size_t)(row - firstRow) * columns.size() + (std::size_t)positionOf[column]);
        return true;
    }
    // Throws what the getRawData of a failed value threw.
    [[noreturn]] void throwFailureOf(JNIEnv *env, int column);

private:
    void forgetGroup();

    Value valueAt(std::size_t index) const
    {
        Value value;
        jint size = lengths[index];
        if (size >= 0) {
            value.text = characters.data() + starts[index];
            value.length = size;
        } else {
            value.failed = size == -2;
        }
        return value;
    }

    std::unique_ptr<WrapperRoot> reader;
    std::vector<jint> columns;
    std::vector<int> positionOf;  // per column number, its place in columns or -1
    std::vector<jint> lengths;
    std::vector<std::size_t> starts;
    std::vector<char16_t> characters;
    jsize javaTextLength = 0;  // of the Java reader's text after the last read
    SQLLEN firstRow = 0;
    SQLULEN groupRows = 0;
    SQLULEN taken = 0;
    bool groupEnded = false;
    bool groupFailed = false;
    bool unfinishedRow = false;
};
