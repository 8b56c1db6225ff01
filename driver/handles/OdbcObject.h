// Base of every ODBC handle of the driver: keeps the handle's diagnostic
// records, answers the three diagnostic functions, and gives handle methods
// one funnel through which every failure becomes a record.
#pragma once

#include <sql.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "diag/Diagnostics.h"
#include "support/JString.h"

class J_java_lang_Throwable;

// One diagnostic record, built whole and then appended: nothing keeps a
// reference into a handle's list, which moves its records as it grows. The
// state is the record's own text (a state read from a Java exception dies
// with that exception's strings).
struct ErrorRecord {
    JString sqlState;  // at most 126 characters
    JString message;
    SQLINTEGER nativeError = 0;
    // Where in a rowset or parameter set the record belongs: the row (from 1)
    // and the column or parameter (from 1); 0 when it belongs to none.
    SQLLEN rowNumber = 0;
    SQLINTEGER columnNumber = 0;
};

// Characters that text copies wrote and whether the text was cut.
struct TextCopy {
    SQLLEN copied;
    bool truncated;
};

// Copies a text into a buffer of bufferChars characters, always terminated
// when there is room for the terminator; never writes past the buffer.
TextCopy copyText(const char16_t *text, SQLLEN textLength, char16_t *buffer, SQLLEN bufferChars);

// Length of a terminated UTF-16 text.
SQLLEN textLength(const char16_t *text);

// The ODBC API edge speaks SQLWCHAR (unsigned short in unixODBC); inside the
// driver text is char16_t. Both are 16-bit UTF-16 units.
inline char16_t *wide(SQLWCHAR *text) { return reinterpret_cast<char16_t *>(text); }
inline const char16_t *wide(const SQLWCHAR *text) { return reinterpret_cast<const char16_t *>(text); }

// The mark a live handle carries, one per kind. Applications and unixODBC's
// cursor library hand the driver pointers that are no handle of it (the
// cursor library passes its own connection structure to the driver's wide
// functions) and handles already freed; an entry point reads the mark before
// it takes a pointer for one of its objects. No value is an address a process
// can hold (the top bits are neither all clear nor all set), so a foreign
// structure that keeps a pointer where a handle keeps its mark never matches.
enum class HandleKind : std::uint64_t {
    none = 0,  // freed, or a diagnostics holder that is no handle
    environment = 0x5156'454E'5648'0001,
    connection = 0x5156'4442'4348'0002,
    statement = 0x5156'5354'4D48'0003,
    descriptor = 0x5156'4445'5348'0004,
};

class OdbcObject {
public:
    OdbcObject(const OdbcObject &) = delete;
    OdbcObject &operator=(const OdbcObject &) = delete;

    virtual SQLRETURN sqlError(SQLWCHAR *sqlState, SQLINTEGER *nativeError, SQLWCHAR *messageText,
                               SQLSMALLINT bufferLength, SQLSMALLINT *textLength);
    virtual SQLRETURN sqlGetDiagField(SQLSMALLINT recNumber, SQLSMALLINT diagIdentifier,
                                      SQLPOINTER diagInfo, SQLSMALLINT bufferLength,
                                      SQLSMALLINT *stringLength);
    virtual SQLRETURN sqlGetDiagRec(SQLSMALLINT handleType, SQLSMALLINT recNumber,
                                    SQLWCHAR *sqlState, SQLINTEGER *nativeError,
                                    SQLWCHAR *messageText, SQLSMALLINT bufferLength,
                                    SQLSMALLINT *textLength);
    // Makes a child handle; only environments and connections have children.
    virtual SQLRETURN allocHandle(SQLSMALLINT handleType, SQLHANDLE *outputHandle);

    // Reporting routines of every handle method. A record about one value of
    // a rowset or parameter set names its row and column (both from 1);
    // SQLGetDiagField answers them as SQL_DIAG_ROW_NUMBER and
    // SQL_DIAG_COLUMN_NUMBER.
    void clearErrors();
    SQLRETURN postError(SQLRETURN code, const char16_t *state, const JString &message,
                        SQLINTEGER nativeError, SQLLEN rowNumber = 0, SQLINTEGER columnNumber = 0);
    SQLRETURN postError(const SqlStateText &text, SQLLEN rowNumber = 0, SQLINTEGER columnNumber = 0)
    {
        return postError(SQL_ERROR, text.state, text.message, 0, rowNumber, columnNumber);
    }
    // A warning: recorded with native code 0; the caller decides the answer
    // (returnSuccess then answers SQL_SUCCESS_WITH_INFO).
    void addWarning(const char16_t *state, const JString &message, SQLLEN rowNumber = 0,
                    SQLINTEGER columnNumber = 0);
    void addWarning(const SqlStateText &text, SQLLEN rowNumber = 0, SQLINTEGER columnNumber = 0)
    {
        addWarning(text.state, text.message, rowNumber, columnNumber);
    }
    // Appends a record built whole by the caller, the one way into the list.
    void appendRecord(ErrorRecord record);
    SQLRETURN returnSuccess();
    // Never throws: tracing never fails the traced call.
    static SQLRETURN traceReturn(SQLRETURN code) noexcept;
    SQLRETURN handleException(J_java_lang_Throwable &exception);

    // Text out in characters; a cut text records 01004 and the length output
    // then receives the number of characters written.
    SQLRETURN returnString(SQLWCHAR *buffer, SQLINTEGER bufferLength, SQLINTEGER *length,
                           const char16_t *text);
    SQLRETURN returnStringShort(SQLWCHAR *buffer, SQLINTEGER bufferLength, SQLSMALLINT *length,
                                const char16_t *text);
    // Text out into a buffer counted in bytes; answers whether it was cut
    // (recording 01004 then) and leaves the return code to the caller.
    bool copyStringBytes(const char16_t *text, SQLLEN length, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLSMALLINT *lengthOut);
    bool copyStringBytes(const char16_t *text, SQLPOINTER buffer, SQLLEN bufferLength,
                         SQLSMALLINT *lengthOut);

    // Runs a handle method's work after clearing the diagnostics; whatever
    // it throws becomes a diagnostic record and SQL_ERROR.
    template <class Work>
    SQLRETURN run(Work &&work)
    {
        clearErrors();
        try {
            returnCode = work();
        } catch (...) {
            returnCode = recordCaughtException();
        }
        return returnCode;
    }
    // The same without clearing (the diagnostic functions, SQLCancel).
    template <class Work>
    SQLRETURN guarded(Work &&work)
    {
        try {
            return work();
        } catch (...) {
            return recordCaughtException();
        }
    }
    // Records the exception being handled; call only inside a catch block.
    // Never throws: when even the record cannot be made, it answers
    // SQL_ERROR without one.
    SQLRETURN recordCaughtException() noexcept;

    const std::vector<ErrorRecord> &records() const { return errors; }

    // Whether the memory at this address is a live handle of the given kind.
    // Reads the mark alone, as plain memory and without touching the virtual
    // table: the address may belong to no object of the driver's. One load
    // and a compare, cheap enough for a call per row.
    static bool isHandle(const void *address, HandleKind kind) noexcept
    {
        auto *mark = reinterpret_cast<const std::atomic<HandleKind> *>(
            static_cast<const char *>(address) + markOffset);
        return mark->load(std::memory_order_relaxed) == kind;
    }

    // Handle memory is never given back to the system. A freed handle's
    // block, its mark cleared, waits for the next handle of its size, so a
    // call with a freed handle reads driver memory that says "no handle"
    // rather than memory the allocator may have given to anything else.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;

    // The mark's place in every handle: the first field, after the pointer
    // to the virtual table.
    static constexpr std::size_t markOffset = sizeof(void *);

private:
    std::atomic<HandleKind> handleMark;  // first field: see markOffset

public:
    OdbcObject *next = nullptr;  // link in the owner's list

protected:
    // A diagnostics holder that is no handle (the tests use one).
    OdbcObject() : OdbcObject(HandleKind::none) {}
    explicit OdbcObject(HandleKind kind);
    // Clears the mark: from here on every entry point answers
    // SQL_INVALID_HANDLE for this address.
    ~OdbcObject();

private:
    SQLRETURN copyRecord(const ErrorRecord &record, SQLWCHAR *sqlState, SQLINTEGER *nativeError,
                         SQLWCHAR *messageText, SQLSMALLINT bufferLength,
                         SQLSMALLINT *textLength);
    SQLRETURN copyDiagText(const char16_t *name, const char16_t *text, SQLPOINTER diagInfo,
                           SQLSMALLINT bufferLength, SQLSMALLINT *stringLength);

    std::vector<ErrorRecord> errors;
    bool hasInfo = false;
    SQLLEN cursorRowCount = 0;
    SQLINTEGER dynamicFunctionCode = 0;
    SQLINTEGER recordCount = 0;
    SQLRETURN returnCode = 0;

protected:
    // What the handle's last run says of the rows it changed: answered by
    // SQLRowCount and by SQL_DIAG_ROW_COUNT alike, -1 where it is not known.
    // It belongs to the run, not to its diagnostics: clearing them keeps it.
    SQLLEN rowCount = 0;
};

// The object behind an ODBC handle of the given class (OdbcEnv,
// OdbcConnection, OdbcStatement, OdbcDesc), or null when the handle is null,
// freed, or no handle of that class.
template <class Handle>
Handle *handleOf(SQLHANDLE handle)
{
    if (!handle || !OdbcObject::isHandle(handle, Handle::handleKind))
        return nullptr;
    return static_cast<Handle *>(static_cast<OdbcObject *>(handle));
}

// Turns a counted ODBC string argument into a terminated one: a null text
// gives the fallback, SQL_NTS the text itself, a count a terminated copy in
// the caller's scratch area. A negative count other than SQL_NTS, or a copy
// that would not fit in the scratch area, throws HY090.
class ScratchArea {
public:
    explicit ScratchArea(char16_t *area, std::size_t capacity) : cursor(area), end(area + capacity) {}
    const char16_t *stringArgument(const SQLWCHAR *text, SQLLEN length, const char16_t *fallback);

private:
    char16_t *cursor;
    char16_t *end;
};

// 0 for a null text, the text's length for SQL_NTS, otherwise the given length.
SQLLEN stringArgumentLength(const SQLWCHAR *text, SQLLEN length);
