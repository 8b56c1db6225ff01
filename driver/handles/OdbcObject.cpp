/*
 * Implements the handle base: pooled handle memory that keeps a freed block's kind mark readable,
 * the diagnostic list and the routines that fill it, answers to SQLError, SQLGetDiagRec and
 * SQLGetDiagField, and copies of driver text into application buffers. Handle methods run inside
 * run or guarded, which turn any exception into a record through recordCaughtException. postError
 * and addWarning build a record with makeRecord and pass it to appendRecord, the one place that
 * stores records and sets hasInfo. returnSuccess then answers SQL_SUCCESS_WITH_INFO until
 * clearErrors resets the list. Text goes out through copyText, which every string writer here
 * shares.
 */
#include "handles/OdbcObject.h"

#include <sqlext.h>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>

#include "diag/JavaErrors.h"
#include "support/Trace.h"

// Counts units up to the terminator with no bound, so the text must be terminated.
SQLLEN textLength(const char16_t *text)
{
    SQLLEN n = 0;
    while (text[n])
        ++n;
    return n;
}

// Null buffer or no room at all: nothing is written, and the text counts as cut only if it has
// characters. Example: length 10, bufferChars 4 gives n = 3, a terminator at index 3, and {3,
// true}; an empty text in a one-unit buffer gives {0, false}.
TextCopy copyText(const char16_t *text, SQLLEN length, char16_t *buffer, SQLLEN bufferChars)
{
    if (!buffer || bufferChars < 1)
        return {0, length > 0};
    SQLLEN n = std::min(length, bufferChars - 1);
    std::memcpy(buffer, text, n * sizeof(char16_t));
    buffer[n] = 0;
    return {n, n < length};
}

// --- handle memory --------------------------------------------------------

namespace {

// Freed handle blocks, one list per size (each handle class has its own
// size), oldest first: a block is reused as late as possible, so a freed
// handle keeps answering SQL_INVALID_HANDLE for as long as the pool allows.
// A waiting block keeps its link to the next one where its virtual table
// pointer was; its mark stays cleared.
class HandlePool {
public:
    // Takes the oldest waiting block of exactly this size, so reuse runs first in, first out.
    void *take(std::size_t size)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (FreeList *list = find(size); list && list->oldest) {
                void *block = list->oldest;
                list->oldest = linkOf(block);
                if (!list->oldest)
                    list->newest = nullptr;
                // The whole block, link and mark included, becomes usable again before the
                // constructor writes into it.
                ASAN_UNPOISON_MEMORY_REGION(block, size);
                return block;
            }
        }
        // Outside the lock's scope, so the global allocator never runs while the pool's mutex is
        // held; its failure throws std::bad_alloc to the caller of new.
        return ::operator new(size);
    }

    // Appends the block at the newest end of its size's list, so take reaches it only after every
    // block freed before it.
    void keep(void *block, std::size_t size) noexcept
    {
        std::lock_guard<std::mutex> lock(mutex);
        FreeList *list = find(size);
        // The first block of a new size claims the next of the eight slots.
        if (!list && used < std::size(lists)) {
            list = &lists[used++];
            list->size = size;
        }
        if (!list) {
            // More sizes than handle classes: cannot happen with the four.
            ::operator delete(block);
            return;
        }
        // Any use of the freed object beyond its link and its mark is a fault
        // the sanitizer build reports.
        std::size_t markEnd = OdbcObject::markOffset + sizeof(HandleKind);
        // Leaves the link and the mark readable and poisons the rest. Example on a 64-bit build:
        // markEnd is 8 + 8 = 16, so a 200-byte block has its last 184 bytes poisoned.
        ASAN_POISON_MEMORY_REGION(static_cast<char *>(block) + markEnd, size - markEnd);
        // The block becomes the tail, so its own link must be null before the old tail points to
        // it.
        setLink(block, nullptr);
        if (list->newest)
            setLink(list->newest, block);
        else
            list->oldest = block;
        list->newest = block;
    }

private:
    // An unused slot has size 0; an empty list has both ends null, and take clears newest when it
    // removes the last block.
    struct FreeList {
        std::size_t size = 0;
        void *oldest = nullptr;
        void *newest = nullptr;
    };

    // The link stays readable: the leak checker follows no pointer that
    // lies in poisoned memory.
    static void *linkOf(void *block) { return *static_cast<void **>(block); }
    static void setLink(void *block, void *link) { *static_cast<void **>(block) = link; }
    // Linear search over the slots in use; at most eight.
    FreeList *find(std::size_t size)
    {
        for (std::size_t i = 0; i < used; ++i)
            if (lists[i].size == size)
                return &lists[i];
        return nullptr;
    }

    std::mutex mutex;
    FreeList lists[8];
    std::size_t used = 0;
};

// Never destroyed: an application may free handles while the process ends.
HandlePool &handlePool()
{
    // Allocated once and never deleted, so no destructor runs at exit while handles may still be
    // freed.
    static HandlePool *pool = new HandlePool;
    return *pool;
}

}  // namespace

// The mark is set in the initializer, before any derived constructor runs. The assertions pin the
// layout that isHandle reads from raw addresses.
OdbcObject::OdbcObject(HandleKind kind) : handleMark(kind)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(OdbcObject, handleMark) == markOffset,
                  "the mark is the first field of every handle");
#pragma GCC diagnostic pop
    // A lock-free atomic holds only the value, so the mark reads as one plain load at markOffset
    // from any address.
    static_assert(std::atomic<HandleKind>::is_always_lock_free);
}

OdbcObject::~OdbcObject()
{
    // The base destructor runs after every derived one, so the mark clears only as the object
    // ends; the pool then keeps that cleared mark readable.
    handleMark.store(HandleKind::none, std::memory_order_relaxed);
}

void *OdbcObject::operator new(std::size_t size)
{
    return handlePool().take(size);
}

// The size picks the free list the block waits in.
void OdbcObject::operator delete(void *block, std::size_t size) noexcept
{
    handlePool().keep(block, size);
}

// --- recording ------------------------------------------------------------

void OdbcObject::clearErrors()
{
    // rowCount and cursorRowCount are left as they are; only the records and the header fields of
    // the last call are reset.
    errors.clear();
    hasInfo = false;
    dynamicFunctionCode = 0;
    recordCount = 0;
    returnCode = 0;
}

// Any record, error or warning, sets hasInfo, so a later returnSuccess on this handle answers
// SQL_SUCCESS_WITH_INFO.
void OdbcObject::appendRecord(ErrorRecord entry)
{
    // A state is five characters; anything longer is cut where the record ends.
    if (entry.sqlState.length() > 126)
        entry.sqlState = JString(entry.sqlState.getString(), 126);
    traceFlow(u"Create Error Info: state = %s, message = %s", entry.sqlState.getString(),
              entry.message.getString());
    errors.push_back(std::move(entry));
    hasInfo = true;
}

// A null state becomes HY000.
static ErrorRecord makeRecord(const char16_t *state, const JString &message,
                              SQLINTEGER nativeError, SQLLEN rowNumber, SQLINTEGER columnNumber)
{
    ErrorRecord entry;
    entry.sqlState = JString(state ? state : u"HY000");
    entry.message = message;
    entry.nativeError = nativeError;
    entry.rowNumber = rowNumber;
    entry.columnNumber = columnNumber;
    return entry;
}

// Returns the code unchanged, so a method can end with return postError(...).
SQLRETURN OdbcObject::postError(SQLRETURN code, const char16_t *state, const JString &message,
                                SQLINTEGER nativeError, SQLLEN rowNumber, SQLINTEGER columnNumber)
{
    ErrorRecord entry = makeRecord(state, message, nativeError, rowNumber, columnNumber);
    if (const char16_t *name = returnCodeName(code))
        traceFlow(u"Return %s, native code %d (%s) %s", name, (int)nativeError,
                  entry.sqlState.getString(), message.getString());
    else
        traceFlow(u"Return unknown code %d, native code %d (%s) %s", (int)code, (int)nativeError,
                  entry.sqlState.getString(), message.getString());
    appendRecord(std::move(entry));
    return code;
}

void OdbcObject::addWarning(const char16_t *state, const JString &message, SQLLEN rowNumber,
                            SQLINTEGER columnNumber)
{
    appendRecord(makeRecord(state, message, 0, rowNumber, columnNumber));
}

SQLRETURN OdbcObject::returnSuccess()
{
    return traceReturn(hasInfo ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
}

SQLRETURN OdbcObject::traceReturn(SQLRETURN code) noexcept
{
    if (const char16_t *name = returnCodeName(code))
        traceFlow(u"Return %s", name);
    else
        traceFlow(u"Return unknown code %d", (int)code);
    return code;
}

SQLRETURN OdbcObject::handleException(J_java_lang_Throwable &exception)
{
    JavaFailure failure = describeJavaException(exception);
    return postError(SQL_ERROR, failure.state.getString(), failure.message, failure.nativeError);
}

// Rethrows the current exception to sort it by type: the driver's own errors keep their row and
// column, memory failures get their own record, and everything else goes through the bridge's
// mapping.
SQLRETURN OdbcObject::recordCaughtException() noexcept
{
    try {
        try {
            throw;
        } catch (const OdbcError &error) {
            return postError(SQL_ERROR, error.state.getString(), error.message, error.nativeError,
                             error.rowNumber, error.columnNumber);
        } catch (const std::bad_alloc &) {
            return postError(diag::MemoryAllocationError);
        } catch (...) {
            // Java exceptions and the bridge's own failures share one mapping.
            JavaFailure failure = describeCurrentBridgeException();
            return postError(SQL_ERROR, failure.state.getString(), failure.message,
                             failure.nativeError);
        }
    } catch (...) {
        // Recording failed too (memory is gone): the code still tells.
        return SQL_ERROR;
    }
}

// --- answering the diagnostic functions ----------------------------------

SQLRETURN OdbcObject::copyRecord(const ErrorRecord &entry, SQLWCHAR *sqlState,
                                 SQLINTEGER *nativeError, SQLWCHAR *messageText,
                                 SQLSMALLINT bufferLength, SQLSMALLINT *textLength)
{
    // At most five characters go into a six-unit buffer; a longer state is cut to five without a
    // warning. Example: "HY000" fills five units plus the terminator.
    if (sqlState) {
        copyText(entry.sqlState.getString(), std::min<SQLLEN>(entry.sqlState.length(), 5),
                 wide(sqlState), 6);
        traceFlow(u"\tstate = %s", entry.sqlState.getString());
    }
    if (nativeError) {
        *nativeError = entry.nativeError;
        traceFlow(u"\tnative code = %d", (int)entry.nativeError);
    }
    SQLLEN length = entry.message.length();
    // The full length, capped at SHRT_MAX, is reported even when the text is cut.
    if (textLength)
        *textLength = (SQLSMALLINT)std::min<SQLLEN>(length, SHRT_MAX);
    // Without a buffer the application asks for the length alone; a buffer
    // of one character still receives its terminator.
    if (!messageText)
        return SQL_SUCCESS;
    // A cut message answers SQL_SUCCESS_WITH_INFO without adding a record. A zero bufferLength
    // writes nothing and counts as cut if the message has text.
    TextCopy copy = copyText(entry.message.getString(), length, wide(messageText), bufferLength);
    // The buffer is read back for the trace only when copyText could have terminated it.
    traceFlow(u"\tmessage = %s", bufferLength > 0 ? wide(messageText) : u"");
    return copy.truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

static void writeNoRecord(SQLWCHAR *sqlState, SQLWCHAR *messageText, SQLSMALLINT bufferLength,
                          SQLSMALLINT *textLength)
{
    if (sqlState)
        copyText(u"00000", 5, wide(sqlState), 6);
    if (messageText && bufferLength > 0)
        messageText[0] = 0;
    if (textLength)
        *textLength = 0;
}

// Uses guarded, not run, so reading a record leaves the others in place. Each call removes the
// oldest record, so repeated calls walk the list. The record is copied before erase, which moves
// the rest.
SQLRETURN OdbcObject::sqlError(SQLWCHAR *sqlState, SQLINTEGER *nativeError, SQLWCHAR *messageText,
                               SQLSMALLINT bufferLength, SQLSMALLINT *textLength)
{
    return guarded([&]() -> SQLRETURN {
        // The diagnostic functions record nothing about themselves.
        if (bufferLength < 0)
            return SQL_ERROR;
        if (errors.empty()) {
            writeNoRecord(sqlState, messageText, bufferLength, textLength);
            return SQL_NO_DATA;
        }
        ErrorRecord oldest = errors.front();
        errors.erase(errors.begin());
        return copyRecord(oldest, sqlState, nativeError, messageText, bufferLength, textLength);
    });
}

// Records are numbered from 1 and stay in the list; the handle type argument is ignored. Example:
// with two records, recNumber 3 answers SQL_NO_DATA.
SQLRETURN OdbcObject::sqlGetDiagRec(SQLSMALLINT, SQLSMALLINT recNumber, SQLWCHAR *sqlState,
                                    SQLINTEGER *nativeError, SQLWCHAR *messageText,
                                    SQLSMALLINT bufferLength, SQLSMALLINT *textLength)
{
    return guarded([&]() -> SQLRETURN {
        // The diagnostic functions record nothing about themselves.
        if (bufferLength < 0)
            return traceReturn(SQL_ERROR);
        if (recNumber < 1 || (size_t)recNumber > errors.size()) {
            writeNoRecord(sqlState, messageText, bufferLength, textLength);
            return traceReturn(SQL_NO_DATA);
        }
        return traceReturn(copyRecord(errors[recNumber - 1], sqlState, nativeError, messageText,
                                      bufferLength, textLength));
    });
}

namespace {

// Writes a field as the type ODBC declares for it; the trace shows it as
// a 32-bit number, as the driver's traces always have.
template <class T>
void writeNumber(SQLPOINTER diagInfo, const char16_t *name, T value)
{
    *static_cast<T *>(diagInfo) = value;
    // Values wider than 32 bits appear cut in the trace only; the stored value is whole.
    traceFlow(u"\t%s = %d = 0x%x", name, (int)value, (unsigned)value);
}

}  // namespace

// bufferLength and stringLength count bytes. Example: "ISO 9075" reports 16; a 10-byte buffer
// holds 4 characters and a terminator, and the call answers SQL_SUCCESS_WITH_INFO. An odd length
// such as 11 gives 5 units, and the memset has already zeroed the last byte.
SQLRETURN OdbcObject::copyDiagText(const char16_t *name, const char16_t *text, SQLPOINTER diagInfo,
                                   SQLSMALLINT bufferLength, SQLSMALLINT *stringLength)
{
    SQLLEN length = textLength(text);
    traceFlow(u"\t%s = %s", name, text);
    if (stringLength)
        *stringLength = (SQLSMALLINT)std::min<SQLLEN>(length * sizeof(char16_t), SHRT_MAX);
    // No buffer answers SQL_SUCCESS_WITH_INFO even for an empty text.
    if (bufferLength < 1 || !diagInfo)
        return SQL_SUCCESS_WITH_INFO;
    std::memset(diagInfo, 0, bufferLength);
    TextCopy copy = copyText(text, length, static_cast<char16_t *>(diagInfo),
                             bufferLength / (SQLSMALLINT)sizeof(char16_t));
    return copy.truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Header fields are answered first, whatever recNumber is; record fields need recNumber from 1 to
// the record count.
SQLRETURN OdbcObject::sqlGetDiagField(SQLSMALLINT recNumber, SQLSMALLINT diagIdentifier,
                                      SQLPOINTER diagInfo, SQLSMALLINT bufferLength,
                                      SQLSMALLINT *stringLength)
{
    return guarded([&]() -> SQLRETURN {
        // Header fields: the record number plays no part.
        switch (diagIdentifier) {
        case SQL_DIAG_RETURNCODE:
            if (diagInfo)
                writeNumber<SQLRETURN>(diagInfo, u"SQL_DIAG_RETURNCODE", returnCode);
            // SQL_SUCCESS_WITH_INFO whenever a record was appended since the last clear, even if
            // sqlError has since removed it.
            return returnSuccess();
        case SQL_DIAG_NUMBER:
            if (diagInfo) {
                // Refreshed on each read, so it counts records still in the list.
                recordCount = (SQLINTEGER)errors.size();
                writeNumber<SQLINTEGER>(diagInfo, u"SQL_DIAG_NUMBER", recordCount);
            }
            return returnSuccess();
        // A value written is a success like any other field: the warnings of
        // the call it describes are no truncation of this answer.
        case SQL_DIAG_ROW_COUNT:
            if (!diagInfo)
                return returnSuccess();
            writeNumber<SQLLEN>(diagInfo, u"SQL_DIAG_ROW_COUNT", rowCount);
            return traceReturn(SQL_SUCCESS);
        case SQL_DIAG_CURSOR_ROW_COUNT:
            if (!diagInfo)
                return returnSuccess();
            writeNumber<SQLLEN>(diagInfo, u"SQL_DIAG_CURSOR_ROW_COUNT", cursorRowCount);
            return traceReturn(SQL_SUCCESS);
        case SQL_DIAG_DYNAMIC_FUNCTION:
            // An empty text, its length 0; written only where the terminator fits.
            if (stringLength)
                *stringLength = 0;
            // A buffer smaller than one unit gets nothing written, while the length still reports
            // 0.
            if (diagInfo && bufferLength >= (SQLSMALLINT)sizeof(char16_t)) {
                *static_cast<char16_t *>(diagInfo) = 0;
                traceFlow(u"\t%s = %d = 0x%x", u"SQL_DIAG_DYNAMIC_FUNCTION", 0, 0);
            }
            return returnSuccess();
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
            if (!diagInfo)
                return returnSuccess();
            writeNumber<SQLINTEGER>(diagInfo, u"SQL_DIAG_DYNAMIC_FUNCTION_CODE",
                                    dynamicFunctionCode);
            return traceReturn(SQL_SUCCESS);
        default:
            break;
        }

        // Out of range answers SQL_NO_DATA and writes nothing.
        if (recNumber < 1 || (size_t)recNumber > errors.size())
            return traceReturn(SQL_NO_DATA);
        const ErrorRecord &entry = errors[recNumber - 1];
        SQLRETURN code = SQL_SUCCESS;
        switch (diagIdentifier) {
        case SQL_DIAG_SQLSTATE:
            code = copyDiagText(u"SQL_DIAG_SQLSTATE", entry.sqlState.getString(), diagInfo,
                                bufferLength, stringLength);
            break;
        case SQL_DIAG_NATIVE:
            if (diagInfo)
                writeNumber<SQLINTEGER>(diagInfo, u"SQL_DIAG_NATIVE", entry.nativeError);
            break;
        case SQL_DIAG_MESSAGE_TEXT:
            code = copyDiagText(u"SQL_DIAG_MESSAGE_TEXT", entry.message.getString(), diagInfo,
                                bufferLength, stringLength);
            break;
        case SQL_DIAG_CLASS_ORIGIN: {
            // A state starting with "IM" is classed as ODBC-defined.
            bool odbc = entry.sqlState.getString()[0] == u'I' && entry.sqlState.getString()[1] == u'M';
            code = copyDiagText(u"SQL_DIAG_CLASS_ORIGIN", odbc ? u"ODBC 3.0" : u"ISO 9075",
                                diagInfo, bufferLength, stringLength);
            break;
        }
        case SQL_DIAG_SUBCLASS_ORIGIN:
            code = copyDiagText(u"SQL_DIAG_SUBCLASS_ORIGIN",
                                isOdbcDefinedState(entry.sqlState.getString()) ? u"ODBC 3.0"
                                                                               : u"ISO 9075",
                                diagInfo, bufferLength, stringLength);
            break;
        // Connection and server names are always empty text.
        case SQL_DIAG_CONNECTION_NAME:
            code = copyDiagText(u"SQL_DIAG_CONNECTION_NAME", u"", diagInfo, bufferLength,
                                stringLength);
            break;
        case SQL_DIAG_SERVER_NAME:
            code = copyDiagText(u"SQL_DIAG_SERVER_NAME", u"", diagInfo, bufferLength, stringLength);
            break;
        case SQL_DIAG_ROW_NUMBER:
            if (diagInfo)
                writeNumber<SQLLEN>(diagInfo, u"SQL_DIAG_ROW_NUMBER", entry.rowNumber);
            break;
        case SQL_DIAG_COLUMN_NUMBER:
            if (diagInfo)
                writeNumber<SQLINTEGER>(diagInfo, u"SQL_DIAG_COLUMN_NUMBER", entry.columnNumber);
            break;
        // An unknown field answers SQL_ERROR and adds no record.
        default:
            code = SQL_ERROR;
            break;
        }
        return traceReturn(code);
    });
}

SQLRETURN OdbcObject::allocHandle(SQLSMALLINT, SQLHANDLE *outputHandle)
{
    return run([&]() -> SQLRETURN {
        // The output is nulled before the failure, so the application is never left holding a
        // stale handle.
        if (outputHandle)
            *outputHandle = nullptr;
        return postError(diag::InvalidAttribute);
    });
}

// --- text out ---------------------------------------------------------------

SQLRETURN OdbcObject::returnString(SQLWCHAR *buffer, SQLINTEGER bufferLength, SQLINTEGER *length,
                                   const char16_t *text)
{
    SQLLEN full = textLength(text);
    if (length)
        *length = (SQLINTEGER)full;
    // No buffer asks for the length alone: nothing is cut.
    if (!buffer)
        return returnSuccess();
    // bufferLength counts characters here. Example: a 10-character text in a 4-unit buffer writes
    // 3 characters and a terminator, sets *length to 3, records the truncation warning and answers
    // SQL_SUCCESS_WITH_INFO.
    TextCopy copy = copyText(text, full, wide(buffer), bufferLength);
    if (copy.truncated) {
        // The length then tells what the buffer holds.
        if (length)
            *length = (SQLINTEGER)copy.copied;
        addWarning(diag::StringTruncated);
        return SQL_SUCCESS_WITH_INFO;
    }
    return returnSuccess();
}

SQLRETURN OdbcObject::returnStringShort(SQLWCHAR *buffer, SQLINTEGER bufferLength,
                                        SQLSMALLINT *length, const char16_t *text)
{
    SQLINTEGER full = 0;
    SQLRETURN code = returnString(buffer, bufferLength, &full, text);
    if (length)
        *length = (SQLSMALLINT)std::min<SQLINTEGER>(full, 32766);
    return code;
}

bool OdbcObject::copyStringBytes(const char16_t *text, SQLLEN length, SQLPOINTER buffer,
                                 SQLLEN bufferLength, SQLSMALLINT *lengthOut)
{
    SQLLEN bytes = length * (SQLLEN)sizeof(char16_t);
    // The length reported is in bytes, capped at SHRT_MAX.
    if (lengthOut)
        *lengthOut = (SQLSMALLINT)std::min<SQLLEN>(bytes, SHRT_MAX);
    if (!buffer)
        return true;
    if (bufferLength > 0)
        std::memset(buffer, 0, bufferLength);
    // Rounded down to whole units. Example: 7 bytes becomes 6, that is 3 units holding 2
    // characters and a terminator, and the seventh byte stays zero from the memset.
    bufferLength &= ~(SQLLEN)1;
    if (copyText(text, length, static_cast<char16_t *>(buffer),
                 bufferLength / (SQLLEN)sizeof(char16_t))
            .truncated) {
        addWarning(diag::StringTruncated);
        return true;
    }
    return false;
}

bool OdbcObject::copyStringBytes(const char16_t *text, SQLPOINTER buffer, SQLLEN bufferLength,
                                 SQLSMALLINT *lengthOut)
{
    return copyStringBytes(text, textLength(text), buffer, bufferLength, lengthOut);
}

// --- string arguments -------------------------------------------------------

const char16_t *ScratchArea::stringArgument(const SQLWCHAR *text, SQLLEN length,
                                            const char16_t *fallback)
{
    if (!text)
        return fallback;
    if (length == SQL_NTS)
        return wide(text);
    // The copy needs length + 1 units. Example: with 10 units left, length 9 fits and moves the
    // cursor by 10, while length 10 throws. Earlier copies stay valid because later ones go after
    // them in the same area.
    if (length < 0 || length >= end - cursor)
        throw OdbcError(diag::InvalidStringLength);
    char16_t *copy = cursor;
    std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    cursor += length + 1;
    return copy;
}

SQLLEN stringArgumentLength(const SQLWCHAR *text, SQLLEN length)
{
    if (!text)
        return 0;
    // SQL_NTS counts up to the terminator; any other count is returned unchecked.
    if (length == SQL_NTS)
        return textLength(wide(text));
    return length;
}
