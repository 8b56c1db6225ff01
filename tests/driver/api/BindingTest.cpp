// Bindings follow the descriptors as they stand at each execution and fetch:
// records replaced by SQLCopyDesc, freed by SQL_UNBIND or SQL_RESET_PARAMS
// through another statement that shares the descriptor, or changed through
// SQLSetDescField between two executions; buffers filled within the length
// the descriptor gives them; SQL_ATTR_RETRIEVE_DATA. Through the driver's own
// exports; labelled sanitize, where a binding left pointing at a freed record,
// or a write past a buffer, shows.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <memory>
#include <string>

#include "ConnectedStatement.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BINDING_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BINDING_TEST_ASAN 1
#endif
#ifdef BINDING_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// An application's buffer on the heap with canary bytes on both sides: a
// write or read past its ends changes them, and under AddressSanitizer (the
// canaries are poisoned) is reported where it happens.
class GuardedBuffer {
public:
    static constexpr std::size_t guard = 16;
    static constexpr unsigned char canary = 0xA5;

    explicit GuardedBuffer(std::size_t size, unsigned char fill = 0xEE)
        : bytes(new unsigned char[size + 2 * guard]), size(size)
    {
        std::memset(bytes.get(), canary, size + 2 * guard);
        std::memset(data(), fill, size);
        poison(true);
    }
    ~GuardedBuffer() { poison(false); }

    unsigned char *data() { return bytes.get() + guard; }
    // Whether the canaries are as they were.
    bool intact()
    {
        poison(false);
        bool same = true;
        for (std::size_t i = 0; i < guard; ++i)
            same = same && bytes[i] == canary && bytes[guard + size + i] == canary;
        poison(true);
        return same;
    }

private:
    void poison(bool on)
    {
#ifdef BINDING_TEST_ASAN
        for (unsigned char *area : {bytes.get(), bytes.get() + guard + size}) {
            if (on)
                ASAN_POISON_MEMORY_REGION(area, guard);
            else
                ASAN_UNPOISON_MEMORY_REGION(area, guard);
        }
#else
        (void)on;
#endif
    }

    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size;
};

std::string stateOf(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, nullptr, 0, &length);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

class BindingTest : public ConnectedStatement {
protected:
    void TearDown() override
    {
        if (other)
            SQLFreeHandle(SQL_HANDLE_STMT, other);
        if (descriptor)
            SQLFreeHandle(SQL_HANDLE_DESC, descriptor);
        ConnectedStatement::TearDown();
    }

    static SQLRETURN exec(SQLHSTMT statement, const std::string &sql)
    {
        WideArg text(sql);
        return SQLExecDirectW(statement, text.get(), SQL_NTS);
    }
    // The statement's cursor closed and its columns unbound, then `sql` run.
    SQLRETURN runAnew(const std::string &sql)
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        return exec(stmt, sql);
    }
    static SQLRETURN prepare(SQLHSTMT statement, const std::string &sql)
    {
        WideArg text(sql);
        return SQLPrepareW(statement, text.get(), SQL_NTS);
    }
    static SQLHDESC currentDescriptor(SQLHSTMT statement, SQLINTEGER attribute)
    {
        SQLHDESC current = nullptr;
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(statement, attribute, &current, 0, nullptr));
        return current;
    }
    // A second statement, and a descriptor of the application's that both
    // statements use as their ARD or APD.
    void shareDescriptor(SQLINTEGER attribute)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, attribute, descriptor, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(other, attribute, descriptor, 0));
    }
    // Record 1 of an application's descriptor bound to an integer buffer,
    // field by field.
    static void bindInteger(SQLHDESC target, SQLINTEGER *value, SQLLEN *length)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_SLONG, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_INDICATOR_PTR, length, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_OCTET_LENGTH_PTR, length, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_DATA_PTR, value, 0));
    }
    // The "desc" of the row whose comp the statement's parameter names.
    std::string descOfParameter(SQLHSTMT statement)
    {
        SQLWCHAR name[40] = {0};
        SQLLEN length = 0;
        SQLRETURN rc = SQLExecute(statement);
        if (rc != SQL_SUCCESS)
            return "SQLExecute " + std::to_string(rc) + " " + stateOf(SQL_HANDLE_STMT, statement);
        rc = SQLFetch(statement);
        if (rc == SQL_SUCCESS)
            SQLGetData(statement, 1, SQL_C_WCHAR, name, sizeof name, &length);
        SQLFreeStmt(statement, SQL_CLOSE);
        return rc == SQL_SUCCESS ? narrow(name) : "SQLFetch " + std::to_string(rc);
    }

    SQLHSTMT other = nullptr;
    SQLHDESC descriptor = nullptr;
};

const char *const ordered = "select comp, \"desc\" from zzent171 order by comp";
const char *const byComp = "select \"desc\" from zzent171 where comp = ?";

// The ARD the fetches use is replaced by a copy with fewer records: the next
// fetch fills what the copy binds and nothing of what it no longer holds.
TEST_F(BindingTest, CopyIntoTheCurrentArd)
{
    SQLINTEGER comp = 0, copied = 0;
    SQLWCHAR name[40] = {0};
    SQLLEN compLength = 0, nameLength = 0, copiedLength = 0;
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &compLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_WCHAR, name, sizeof name, &nameLength));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
    EXPECT_EQ("Europe", narrow(name));

    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
    bindInteger(descriptor, &copied, &copiedLength);
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(descriptor, currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC)));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200, copied);
    EXPECT_EQ(100, comp);
    EXPECT_EQ("Europe", narrow(name));
}

// The same for the APD: the next execution sends what the copy binds.
TEST_F(BindingTest, CopyIntoTheCurrentApd)
{
    SQLINTEGER comp = 100, copied = 300;
    SQLLEN length = 0, copiedLength = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &comp, 0, &length));
    EXPECT_EQ("Europe", descOfParameter(stmt));

    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
    bindInteger(descriptor, &copied, &copiedLength);
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(descriptor, currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC)));
    EXPECT_EQ("Asia", descOfParameter(stmt));
}

// Two statements fetch through one ARD: a column bound through either is
// delivered by both, and SQL_UNBIND through one leaves the other with no
// column to fill.
TEST_F(BindingTest, UnbindOnASharedArd)
{
    shareDescriptor(SQL_ATTR_APP_ROW_DESC);
    SQLINTEGER comp = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, exec(other, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    EXPECT_EQ(100, comp);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    EXPECT_EQ(200, comp);

    // Bound anew through the other statement, as a double.
    double asDouble = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(other, 1, SQL_C_DOUBLE, &asDouble, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200.0, asDouble);

    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_UNBIND));
    comp = 0;
    asDouble = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(0, comp);
    EXPECT_EQ(0.0, asDouble);
}

// Two statements execute through one APD: SQL_RESET_PARAMS through one
// leaves the other's parameter unbound.
TEST_F(BindingTest, ResetParamsOnASharedApd)
{
    shareDescriptor(SQL_ATTR_APP_PARAM_DESC);
    SQLINTEGER comp = 460;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, prepare(other, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &comp, 0, &length));
    EXPECT_EQ("Benelux", descOfParameter(other));
    EXPECT_EQ("Benelux", descOfParameter(stmt));

    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_RESET_PARAMS));
    EXPECT_EQ(SQL_ERROR, SQLExecute(other));
    EXPECT_EQ("07002", stateOf(SQL_HANDLE_STMT, other));
}

// A record's C type changed through SQLSetDescField between two executions
// or two fetches is converted as it now stands.
TEST_F(BindingTest, TypeChangedThroughTheDescriptor)
{
    union {
        SQLINTEGER integer;
        double real;
    } parameter{};
    parameter.integer = 100;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &parameter, 0, &length));
    EXPECT_EQ("Europe", descOfParameter(stmt));
    SQLHDESC apd = currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC);
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_DOUBLE, 0));
    parameter.real = 300.0;
    EXPECT_EQ("Asia", descOfParameter(stmt));

    union {
        SQLINTEGER integer;
        double real;
    } column{};
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &column, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, column.integer);
    SQLHDESC ard = currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC);
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_CONCISE_TYPE, (SQLPOINTER)SQL_C_DOUBLE, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200.0, column.real);
}

// A text value longer than its buffer: the record's OCTET_LENGTH (what
// SQLBindCol's BufferLength sets) bounds what the fetch writes, whatever
// LENGTH says; the value is cut with 01004 and its whole length reported.
TEST_F(BindingTest, FetchWritesWithinOctetLength)
{
    enum class Bound { CopiedFromTheIrd, LengthSetAfterBindCol };
    struct Case {
        const char *name;
        Bound bound;
        SQLSMALLINT cType;
        const char *expected;  // the buffer's text
        SQLLEN indicator;
    };
    const Case cases[] = {
        {"narrow, copied from the IRD", Bound::CopiedFromTheIrd, SQL_C_CHAR, "Middle ", 11},
        {"wide, copied from the IRD", Bound::CopiedFromTheIrd, SQL_C_WCHAR, "Mid", 22},
        {"narrow, LENGTH set after SQLBindCol", Bound::LengthSetAfterBindCol, SQL_C_CHAR, "Middle ", 11},
        {"wide, LENGTH set after SQLBindCol", Bound::LengthSetAfterBindCol, SQL_C_WCHAR, "Mid", 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "Middle East": 11 characters of a VARCHAR(30), LENGTH 30.
        ASSERT_EQ(SQL_SUCCESS, runAnew("select \"desc\" from zzent171 where comp = 600"));
        SQLHDESC ard = currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC);
        GuardedBuffer buffer(8);
        SQLLEN indicator = 0;
        if (c.bound == Bound::CopiedFromTheIrd) {
            ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(currentDescriptor(stmt, SQL_ATTR_IMP_ROW_DESC), ard));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_TYPE, (SQLPOINTER)(SQLLEN)c.cType, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_INDICATOR_PTR, &indicator, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)8, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATA_PTR, buffer.data(), 0));
        } else {
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, c.cType, buffer.data(), 8, &indicator));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_LENGTH, (SQLPOINTER)30, 0));
        }
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(stmt));
        EXPECT_EQ("01004", stateOf(SQL_HANDLE_STMT, stmt));
        EXPECT_TRUE(buffer.intact());
        EXPECT_EQ(c.indicator, indicator);
        std::string text = c.cType == SQL_C_CHAR ? std::string(reinterpret_cast<char *>(buffer.data()))
                                                 : narrow(reinterpret_cast<SQLWCHAR *>(buffer.data()));
        EXPECT_EQ(c.expected, text);
    }
}

// The same for parameters: an APD record's OCTET_LENGTH is its buffer's
// length, for the output written into it and for the input read from it.
TEST_F(BindingTest, ParametersStayWithinOctetLength)
{
    SQLHDESC apd = currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC);
    // An output longer than its buffer (the routine repeats "ab" ten times).
    GuardedBuffer result(8);
    SQLLEN resultLength = 0, partLength = SQL_NTS, timesIndicator = 0;
    SQLCHAR part[] = "ab";
    SQLINTEGER times = 10;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 100,
                                            0, result.data(), 8, &resultLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                            part, 0, &partLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &times, 0, &timesIndicator));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_LENGTH, (SQLPOINTER)100, 0));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, exec(stmt, "{? = call qv_repeat(?, ?)}"));
    EXPECT_EQ("01004", stateOf(SQL_HANDLE_STMT, stmt));
    EXPECT_TRUE(result.intact());
    EXPECT_EQ("abababa", std::string(reinterpret_cast<char *>(result.data())));
    EXPECT_EQ(20, resultLength);

    // A terminated input whose terminator lies beyond its buffer: nothing
    // past the buffer is read.
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    GuardedBuffer name(7);
    std::memcpy(name.data(), "Benelux", 7);
    SQLLEN nameLength = SQL_NTS;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0,
                                            name.data(), 7, &nameLength));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_LENGTH, (SQLPOINTER)30, 0));
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, "select comp from zzent171 where \"desc\" = ?"));
    SQLINTEGER comp = 0;
    SQLLEN compIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &comp, 0, &compIndicator));
    EXPECT_EQ(460, comp);
    EXPECT_TRUE(name.intact());
}

// A copy of the IRD gives the ARD every column's description; only the
// columns then given a buffer are delivered: a NULL in another column needs
// no indicator, and the bookmark column, never bound, is not written.
TEST_F(BindingTest, CopyOfTheIrdDeliversOnlyTheColumnsBound)
{
    struct Case {
        const char *name;
        SQLULEN bookmarks;
    };
    const Case cases[] = {
        {"bookmarks off", SQL_UB_OFF},
        {"ODBC 2 bookmarks", SQL_UB_ON},
        {"variable bookmarks", SQL_UB_VARIABLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)c.bookmarks, 0));
        ASSERT_EQ(SQL_SUCCESS,
                  exec(stmt, "select comp, cast(null as varchar(10)) nothing from zzent171 order by comp"));
        SQLHDESC ard = currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC);
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(currentDescriptor(stmt, SQL_ATTR_IMP_ROW_DESC), ard));
        SQLINTEGER comp = 0;
        SQLLEN length = 0;
        bindInteger(ard, &comp, &length);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(100, comp);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(200, comp);
    }
}

// Date and time types bound through the descriptor's verbose fields
// (SQL_DESC_TYPE SQL_DATETIME and the subcode) convert as the concise type
// they name: a timestamp keeps its time of day (a date drops it with
// 01S07), in a column and in a parameter.
TEST_F(BindingTest, VerboseDateTimeTypes)
{
    const SQL_DATE_STRUCT date{2024, 1, 15};
    const SQL_TIME_STRUCT time{14, 45, 10};
    const SQL_TIMESTAMP_STRUCT stamp{2024, 1, 15, 14, 45, 10, 0};
    struct Case {
        const char *name;
        SQLSMALLINT code;
        const void *expected;
        std::size_t size;
        SQLRETURN answer;
        const char *state;
    };
    const Case cases[] = {
        {"timestamp", SQL_CODE_TIMESTAMP, &stamp, sizeof stamp, SQL_SUCCESS, "(none)"},
        {"date", SQL_CODE_DATE, &date, sizeof date, SQL_SUCCESS_WITH_INFO, "01S07"},
        {"time", SQL_CODE_TIME, &time, sizeof time, SQL_SUCCESS, "(none)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, runAnew("select rcd_utc from zzent171 where comp = 200"));
        SQLHDESC ard = currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC);
        GuardedBuffer buffer(c.size);
        SQLLEN indicator = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_DATETIME, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATETIME_INTERVAL_CODE,
                                                (SQLPOINTER)(SQLLEN)c.code, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_INDICATOR_PTR, &indicator, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATA_PTR, buffer.data(), 0));
        EXPECT_EQ(c.answer, SQLFetch(stmt));
        EXPECT_EQ(c.state, stateOf(SQL_HANDLE_STMT, stmt));
        EXPECT_EQ(0, std::memcmp(c.expected, buffer.data(), c.size));
        EXPECT_TRUE(buffer.intact());
    }

    // The parameter: bound as a date, made a timestamp through the APD.
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeStmt(stmt, SQL_UNBIND);
    SQL_TIMESTAMP_STRUCT sent = stamp;
    SQLLEN sentIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, "select comp from zzent171 where rcd_utc = ?"));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_TYPE_DATE,
                                            SQL_TYPE_TIMESTAMP, 23, 0, &sent, 0, &sentIndicator));
    SQLHDESC apd = currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC);
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_DATETIME, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_DATETIME_INTERVAL_CODE,
                                            (SQLPOINTER)SQL_CODE_TIMESTAMP, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
    SQLINTEGER comp = 0;
    SQLLEN compIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &comp, 0, &compIndicator));
    EXPECT_EQ(200, comp);
}

// With SQL_ATTR_RETRIEVE_DATA off a fetch only moves the cursor: the rows
// are counted and their statuses set, the bound buffers (the bookmark's
// too) keep their bytes, and SQLGetData still reads the row. On again, the
// fetch fills them.
TEST_F(BindingTest, RetrieveDataOffOnlyPositions)
{
    SQLINTEGER comp[3] = {-1, -1, -1};
    SQLLEN indicators[3] = {-7, -7, -7};
    SQLULEN bookmarks[3] = {0, 0, 0};
    SQLLEN bookmarkLengths[3] = {-7, -7, -7};
    SQLUSMALLINT status[3] = {99, 99, 99};
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)SQL_UB_VARIABLE, 0));
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, bookmarks, sizeof(SQLULEN), bookmarkLengths));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, comp, 0, indicators));
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttrW(stmt, SQL_ATTR_RETRIEVE_DATA, (SQLPOINTER)7, 0));
    EXPECT_EQ("HY024", stateOf(SQL_HANDLE_STMT, stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_RETRIEVE_DATA, (SQLPOINTER)SQL_RD_OFF, 0));

    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(3u, fetched);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SQL_ROW_SUCCESS, status[i]);
        EXPECT_EQ(-1, comp[i]);
        EXPECT_EQ(-7, indicators[i]);
        EXPECT_EQ(0u, bookmarks[i]);
        EXPECT_EQ(-7, bookmarkLengths[i]);
    }
    ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    SQLINTEGER read = 0;
    SQLLEN readIndicator = 0;
    SQLWCHAR name[16] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &read, 0, &readIndicator));
    EXPECT_EQ(200, read);
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_WCHAR, name, sizeof name, &readIndicator));
    EXPECT_EQ("America", narrow(name));
    SQLULEN bookmark = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, sizeof bookmark, &readIndicator));
    EXPECT_EQ(2u, bookmark);

    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_RETRIEVE_DATA, (SQLPOINTER)SQL_RD_ON, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(400, comp[0]);
    EXPECT_EQ(500, comp[2]);
    EXPECT_EQ(4u, bookmarks[0]);
    EXPECT_EQ(6u, bookmarks[2]);
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &read, 0, &readIndicator));
    EXPECT_EQ(400, read);
}

}  // namespace
