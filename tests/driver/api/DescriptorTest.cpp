// The descriptor functions through the driver's own exports (the Driver
// Manager answers some of these itself): SQLSTATEs for records past COUNT,
// read-only fields, implementation descriptors and unknown fields; field
// widths; SQLCopyDesc; and who owns which descriptor.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "handles/OdbcDesc.h"
#include "handles/OdbcStatement.h"
#include "ConnectedStatement.h"
#include "GetDataCheck.h"

namespace {

// Joins the SQLSTATE of each diagnostic record, from record 1 until SQL_NO_DATA, separated by
// spaces. With no records it returns an empty string, which the tests compare with "" for success.
// No message text is fetched, only the state.
std::string states(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLGetDiagRecW(type, handle, i, state, &native, nullptr, 0, &length) == SQL_NO_DATA)
            break;
        if (!out.empty())
            out += ' ';
        out += narrow(state);
    }
    return out;
}

std::string states(SQLHDESC descriptor)
{
    return states(SQL_HANDLE_DESC, descriptor);
}

class DescriptorTest : public ConnectedStatement {
protected:
    // The statement handle is the driver's OdbcStatement. Casting it gives the tests the
    // descriptors and setters that the ODBC calls do not expose.
    void SetUp() override
    {
        ConnectedStatement::SetUp();
        statement = static_cast<OdbcStatement *>(stmt);
    }


    // The descriptor is allocated on the connection, and the caller must free it. EXPECT is used
    // because a fatal assertion cannot return a value.
    SQLHDESC userDescriptor()
    {
        SQLHDESC descriptor = nullptr;
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
        return descriptor;
    }

    OdbcStatement *statement = nullptr;
};

TEST_F(DescriptorTest, CountAndRecordsPastIt)
{
    SQLHDESC ard = statement->ard();
    SQLSMALLINT count = -1;
    SQLINTEGER length = 0;
    // COUNT is a 16-bit field, so its reported length is 2.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 0, SQL_DESC_COUNT, &count, 0, &length));
    EXPECT_EQ(0, count);
    EXPECT_EQ(2, length);

    // An IRD before anything is prepared has no readable records.
    EXPECT_EQ(SQL_ERROR, SQLGetDescFieldW(statement->ird(), 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ("HY091", states(statement->ird()));

    SQLSMALLINT type = 0;
    // Reading a record past COUNT answers SQL_NO_DATA and still posts HY021.
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescFieldW(ard, 3, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ("HY021", states(ard));
    // Writing record 3 raises COUNT to 3 even though records 1 and 2 were never written.
    EXPECT_EQ(SQL_SUCCESS,
              SQLSetDescFieldW(ard, 3, SQL_DESC_CONCISE_TYPE, (SQLPOINTER)SQL_C_SLONG, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(3, count);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 3, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ(SQL_C_SLONG, type);

    // A header field named with a record number still makes the record.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 5, SQL_DESC_ARRAY_SIZE, (SQLPOINTER)4, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(5, count);

    // A negative record number is refused with 07009, both for writing and for reading.
    EXPECT_EQ(SQL_ERROR, SQLSetDescFieldW(ard, -1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_SLONG, 0));
    EXPECT_EQ("07009", states(ard));
    EXPECT_EQ(SQL_ERROR, SQLGetDescFieldW(ard, -1, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ("07009", states(ard));
}

// Prepared, a statement's IRD counts the columns SQLNumResultCols counts:
// none for an insert or an update, and none for a call before its markers
// are bound (the run decides where its row goes).
TEST_F(DescriptorTest, PreparedStatementCountsItsColumns)
{
    struct Case {
        const char *sql;
        SQLSMALLINT columns;
    } cases[] = {
        {"insert into zzent171 values (?, ?, ?)", 0},
        {"update zzent171 set \"desc\" = ? where comp = ?", 0},
        {"select comp, \"desc\", rcd_utc from zzent171 where comp = ?", 3},
        {"{call qv_describe(?, ?)}", 0},
    };
    // Each case prepares on the same statement, replacing the text of the case before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        WideArg text(c.sql);
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, text.get(), SQL_NTS));
        SQLSMALLINT columns = -1, count = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
        EXPECT_EQ(c.columns, columns);
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetDescFieldW(statement->ird(), 0, SQL_DESC_COUNT, &count, 0, nullptr))
            << states(statement->ird());
        EXPECT_EQ(c.columns, count);
        // Its records are the columns: past them there are none.
        SQLSMALLINT type = 0;
        // For a text with no columns this is record 1.
        EXPECT_EQ(SQL_NO_DATA, SQLGetDescFieldW(statement->ird(), c.columns + 1, SQL_DESC_TYPE,
                                                &type, 0, nullptr));
        // Record 1 of the select is its first column, comp, and the test expects it as
        // SQL_INTEGER.
        if (c.columns > 0) {
            EXPECT_EQ(SQL_SUCCESS,
                      SQLGetDescFieldW(statement->ird(), 1, SQL_DESC_TYPE, &type, 0, nullptr));
            EXPECT_EQ(SQL_INTEGER, type);
        }
    }
}

// The IRD answers its COUNT and records whenever SQLNumResultCols counts the
// columns: prepared, run, and with the cursor closed (a statement run
// directly too); a text that fails to prepare leaves nothing to describe.
TEST_F(DescriptorTest, ImplementationRowDescriptorAnswersAsLongAsTheColumnsAreCounted)
{
    WideArg query("select comp, \"desc\", rcd_utc from zzent171 where comp = 600");
    WideArg missing("select comp from no_such_table");
    struct Step {
        const char *name;
        std::function<SQLRETURN()> action;
        SQLRETURN answer;
        // The steps run in order on one statement, and each starts from the state the step before
        // it left.
        SQLSMALLINT columns;  // -1: none counted, the IRD answers HY091
    } steps[] = {
        {"prepared", [&] { return SQLPrepareW(stmt, query.get(), SQL_NTS); }, SQL_SUCCESS, 3},
        {"unprepared by a failing text", [&] { return SQLPrepareW(stmt, missing.get(), SQL_NTS); },
         SQL_ERROR, -1},
        {"prepared again", [&] { return SQLPrepareW(stmt, query.get(), SQL_NTS); }, SQL_SUCCESS, 3},
        {"run", [&] { return SQLExecute(stmt); }, SQL_SUCCESS, 3},
        {"closed", [&] { return SQLFreeStmt(stmt, SQL_CLOSE); }, SQL_SUCCESS, 3},
        {"run directly", [&] { return SQLExecDirectW(stmt, query.get(), SQL_NTS); }, SQL_SUCCESS, 3},
        {"closed after running directly", [&] { return SQLFreeStmt(stmt, SQL_CLOSE); }, SQL_SUCCESS, 3},
    };
    SQLHDESC ird = statement->ird();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The failing prepare is expected to answer SQL_ERROR. Its step then checks that no
        // columns are counted.
        ASSERT_EQ(step.answer, step.action());
        SQLSMALLINT columns = -1, count = -1, type = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
        // SQLNumResultCols succeeds even when nothing is described. The -1 of a failing step is
        // read as 0 columns.
        EXPECT_EQ(std::max<SQLSMALLINT>(step.columns, 0), columns);
        SQLRETURN answer = SQLGetDescFieldW(ird, 0, SQL_DESC_COUNT, &count, 0, nullptr);
        if (step.columns < 0) {
            EXPECT_EQ(SQL_ERROR, answer);
            EXPECT_EQ("HY091", states(ird));
            continue;
        }
        EXPECT_EQ(SQL_SUCCESS, answer) << states(ird);
        EXPECT_EQ(step.columns, count);
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ird, 1, SQL_DESC_TYPE, &type, 0, nullptr));
        EXPECT_EQ(SQL_INTEGER, type);
    }
}

TEST_F(DescriptorTest, FieldsHaveTheirOdbcWidths)
{
    SQLHDESC ard = statement->ard();
    // Writing record 1 makes that record.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_PRECISION, (SQLPOINTER)7, 0));
    unsigned char raw[24];
    // The 0xEE fill shows how many bytes a read writes. PRECISION is 16 bits, so byte 2 stays
    // untouched.
    std::memset(raw, 0xEE, sizeof raw);
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 1, SQL_DESC_PRECISION, raw, sizeof raw, &length));
    EXPECT_EQ(2, length);
    EXPECT_EQ(7, raw[0]);
    EXPECT_EQ(0xEE, raw[2]);

    // 1 << 40 does not fit in 32 bits, so it comes back whole only if LENGTH keeps the full
    // SQLULEN width.
    SQLULEN big = (SQLULEN)1 << 40;
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_LENGTH, (SQLPOINTER)big, 0));
    std::memset(raw, 0xEE, sizeof raw);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 1, SQL_DESC_LENGTH, raw, sizeof raw, &length));
    EXPECT_EQ((SQLINTEGER)sizeof(SQLULEN), length);
    SQLULEN read = 0;
    std::memcpy(&read, raw, sizeof read);
    EXPECT_EQ(big, read);
    EXPECT_EQ(0xEE, raw[sizeof(SQLULEN)]);

    SQLLEN offset = 0;
    // A pointer field is read back as the same address, with the width of a pointer.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 0, SQL_DESC_BIND_OFFSET_PTR, &offset, 0));
    SQLLEN *offsetBack = nullptr;
    EXPECT_EQ(SQL_SUCCESS,
              SQLGetDescFieldW(ard, 0, SQL_DESC_BIND_OFFSET_PTR, &offsetBack, 0, &length));
    EXPECT_EQ(&offset, offsetBack);
    EXPECT_EQ((SQLINTEGER)sizeof(SQLPOINTER), length);

    SQLULEN arraySize = 0;
    // ARRAY_SIZE starts at 1 and is as wide as SQLULEN.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 0, SQL_DESC_ARRAY_SIZE, &arraySize, 0, &length));
    EXPECT_EQ(1u, arraySize);
    EXPECT_EQ((SQLINTEGER)sizeof(SQLULEN), length);
}

TEST_F(DescriptorTest, WritingSideEffects)
{
    SQLHDESC ard = statement->ard();
    SQLLEN octets = 0;
    SQLULEN length = 0;
    // On a fresh record, writing OCTET_LENGTH also sets LENGTH to 40.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)40, 0));
    SQLGetDescFieldW(ard, 1, SQL_DESC_OCTET_LENGTH, &octets, 0, nullptr);
    SQLGetDescFieldW(ard, 1, SQL_DESC_LENGTH, &length, 0, nullptr);
    EXPECT_EQ(40, octets);
    EXPECT_EQ(40u, length);
    // Once LENGTH has been written, a later OCTET_LENGTH of 40 leaves it at 10.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 2, SQL_DESC_LENGTH, (SQLPOINTER)10, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 2, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)40, 0));
    SQLGetDescFieldW(ard, 2, SQL_DESC_LENGTH, &length, 0, nullptr);
    EXPECT_EQ(10u, length);

    // The data pointer binds the record, which the statements then pair anew.
    int buffer = 0;
    // The record and the revision are taken before the write, so the change can be seen
    // afterwards.
    DescRecord *record = static_cast<OdbcDesc *>(ard)->getRecord(2);
    auto revision = static_cast<OdbcDesc *>(ard)->revision();
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 2, SQL_DESC_DATA_PTR, &buffer, 0));
    EXPECT_TRUE(record->ready);
    EXPECT_NE(revision, static_cast<OdbcDesc *>(ard)->revision());
    EXPECT_EQ(&buffer, record->dataPtr);

    // TYPE sets the concise type too.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 2, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_DOUBLE, 0));
    EXPECT_EQ(SQL_C_DOUBLE, record->conciseType);
}

TEST_F(DescriptorTest, KindsAndUnknownFields)
{
    SQLHDESC ipd = statement->ipd();
    SQLHDESC ard = statement->ard();
    SQLHDESC user = userDescriptor();
    int buffer = 0;

    // An IPD takes a data pointer and keeps none.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ipd, 1, SQL_DESC_DATA_PTR, &buffer, 0));
    EXPECT_EQ(nullptr, static_cast<OdbcDesc *>(ipd)->getRecord(1)->dataPtr);

    // Read-only everywhere, and fields the driver does not keep.
    for (SQLHDESC d : {ipd, ard, user}) {
        EXPECT_EQ(SQL_ERROR, SQLSetDescFieldW(d, 1, SQL_DESC_NULLABLE, (SQLPOINTER)1, 0));
        EXPECT_EQ("HY091", states(d));
        EXPECT_EQ(SQL_ERROR, SQLSetDescFieldW(d, 1, SQL_DESC_NUM_PREC_RADIX, (SQLPOINTER)10, 0));
        EXPECT_EQ("HY091", states(d));
        EXPECT_EQ(SQL_ERROR, SQLSetDescFieldW(d, 0, SQL_DESC_ALLOC_TYPE, (SQLPOINTER)1, 0));
        EXPECT_EQ("HY091", states(d));
    }
    SQLINTEGER radix = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetDescFieldW(ard, 1, SQL_DESC_NUM_PREC_RADIX, &radix, 0, nullptr));
    EXPECT_EQ("HY091", states(ard));
    // A column's name is the IRD's to tell, not an ARD's.
    SQLWCHAR name[16];
    EXPECT_EQ(SQL_ERROR, SQLGetDescFieldW(ard, 1, SQL_DESC_NAME, name, sizeof name, nullptr));
    EXPECT_EQ("HY091", states(ard));
    // Record 0 of an IPD is no parameter.
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetDescFieldW(ipd, 0, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ("HY091", states(ipd));

    SQLSMALLINT allocType = 0;
    // An IPD the statement allocated reports SQL_DESC_ALLOC_AUTO. One allocated with
    // SQLAllocHandle reports SQL_DESC_ALLOC_USER.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ipd, 0, SQL_DESC_ALLOC_TYPE, &allocType, 0, nullptr));
    EXPECT_EQ(SQL_DESC_ALLOC_AUTO, allocType);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(user, 0, SQL_DESC_ALLOC_TYPE, &allocType, 0, nullptr));
    EXPECT_EQ(SQL_DESC_ALLOC_USER, allocType);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, user));
}

TEST_F(DescriptorTest, TextFieldsAndRecords)
{
    SQLHDESC ipd = statement->ipd();
    WideArg text("parameter_name");
    // name holds 8 characters, 16 bytes, so the 14-character name is cut to 7 characters and a
    // terminator. The reported length is the full 28 bytes.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ipd, 1, SQL_DESC_NAME, text.get(), SQL_NTS));
    SQLWCHAR name[8];
    SQLINTEGER bytes = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLGetDescFieldW(ipd, 1, SQL_DESC_NAME, name, sizeof name, &bytes));
    EXPECT_EQ("01004", states(ipd));
    EXPECT_EQ("paramet", narrow(name));
    EXPECT_EQ(28, bytes);
    // Only the given length of a counted name is read.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ipd, 1, SQL_DESC_NAME, text.get(), 10));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ipd, 1, SQL_DESC_NAME, nullptr, 0, &bytes));
    EXPECT_EQ(10, bytes);

    SQLSMALLINT nameLength = 0, type = 0, subType = 0, precision = 0, scale = 0, nullable = 0;
    SQLLEN length = 0;
    // A buffer of 3 characters takes two characters and the terminator, so "pa" is returned with
    // 01004.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetDescRecW(ipd, 1, name, 3, &nameLength, &type, &subType,
                                                    &length, &precision, &scale, &nullable));
    EXPECT_EQ("pa", narrow(name));
    EXPECT_EQ(5, nameLength);
    // Only record 1 exists, so record 2 answers SQL_NO_DATA with HY021.
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescRecW(ipd, 2, name, 8, nullptr, &type, nullptr, nullptr,
                                          nullptr, nullptr, nullptr));
    EXPECT_EQ("HY021", states(ipd));

    // Binding through SQLSetDescRec makes the record, as SQLSetDescField does.
    SQLHDESC ard = statement->ard();
    SQLLEN indicator = 0;
    double value = 0;
    // The same variable serves as both the octet length pointer and the indicator pointer.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescRec(ard, 1, SQL_C_DOUBLE, 0, 8, 0, 0, &value, &indicator,
                                         &indicator));
    EXPECT_EQ(1, static_cast<OdbcDesc *>(ard)->count);
    DescRecord *record = static_cast<OdbcDesc *>(ard)->getRecord(1);
    EXPECT_EQ(SQL_C_DOUBLE, record->conciseType);
    EXPECT_EQ(&value, record->dataPtr);
    EXPECT_EQ(8u, record->length);
    EXPECT_TRUE(record->ready);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescRecW(ard, 1, nullptr, 0, nullptr, &type, nullptr, &length,
                                          nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_C_DOUBLE, type);
    EXPECT_EQ(8, length);
}

// An IRD describes the result: the application sets only where the rows'
// count and statuses go, and anything else is refused, before any record is
// made.
TEST_F(DescriptorTest, ImplementationRowDescriptorTakesOnlyItsPointers)
{
    SQLHDESC ird = statement->ird();
    SQLUSMALLINT status[2];
    SQLULEN processed = 0;
    WideArg name("x");
    struct Case {
        const char *name;
        SQLSMALLINT record;
        SQLSMALLINT field;
        SQLPOINTER value;
        SQLRETURN answer;
        const char *state;
    };
    const Case cases[] = {
        {"status array", 0, SQL_DESC_ARRAY_STATUS_PTR, status, SQL_SUCCESS, ""},
        {"rows processed", 0, SQL_DESC_ROWS_PROCESSED_PTR, &processed, SQL_SUCCESS, ""},
        {"array size", 0, SQL_DESC_ARRAY_SIZE, (SQLPOINTER)2, SQL_ERROR, "HY016"},
        {"count", 0, SQL_DESC_COUNT, (SQLPOINTER)2, SQL_ERROR, "HY016"},
        {"data pointer", 1, SQL_DESC_DATA_PTR, &processed, SQL_ERROR, "HY016"},
        {"type", 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_INTEGER, SQL_ERROR, "HY016"},
        {"name", 1, SQL_DESC_NAME, name.get(), SQL_ERROR, "HY016"},
        {"nullable", 3, SQL_DESC_NULLABLE, (SQLPOINTER)1, SQL_ERROR, "HY016"},
        {"a field the driver does not keep", 1, SQL_DESC_NUM_PREC_RADIX, (SQLPOINTER)10, SQL_ERROR,
         "HY016"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SQL_NTS is given as the length in every case; it only matters for the name. A successful
        // write leaves no diagnostic, so its expected state is "".
        EXPECT_EQ(c.answer, SQLSetDescFieldW(ird, c.record, c.field, c.value, SQL_NTS));
        EXPECT_EQ(c.state, states(ird));
    }
    // The two pointers the IRD accepts are kept. None of the refused writes made a record, not
    // even the nullable case for record 3.
    OdbcDesc &descriptor = *static_cast<OdbcDesc *>(ird);
    EXPECT_EQ(status, descriptor.arrayStatusPtr);
    EXPECT_EQ(&processed, descriptor.rowsProcessedPtr);
    EXPECT_EQ(0, descriptor.count);
    EXPECT_EQ(nullptr, descriptor.findRecord(1));

    double value = 0;
    EXPECT_EQ(SQL_ERROR, SQLSetDescRec(ird, 1, SQL_C_DOUBLE, 0, 8, 0, 0, &value, nullptr, nullptr));
    EXPECT_EQ("HY016", states(ird));
}

TEST_F(DescriptorTest, CopyDesc)
{
    SQLHDESC ard = statement->ard();
    int first = 0, third = 0;
    SQLLEN indicator = 0;
    // Records 1 and 3 are bound, so record 2 exists without a data pointer.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATA_PTR, &first, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 3, SQL_DESC_DATA_PTR, &third, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 3, SQL_DESC_INDICATOR_PTR, &indicator, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 0, SQL_DESC_ARRAY_SIZE, (SQLPOINTER)7, 0));
    SQLHDESC user = userDescriptor();
    // The copy takes the count, the array size and every record's pointers. It keeps its own
    // ALLOC_TYPE.
    EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(ard, user));
    OdbcDesc *copy = static_cast<OdbcDesc *>(user);
    EXPECT_EQ(3, copy->count);
    EXPECT_EQ(7u, copy->arraySize);
    EXPECT_EQ(SQL_DESC_ALLOC_USER, copy->allocType);
    EXPECT_EQ(&first, copy->getRecord(1)->dataPtr);
    EXPECT_EQ(&third, copy->getRecord(3)->dataPtr);
    // The indicator pointer written to record 3 is read back from the copy's octetLengthPtr.
    EXPECT_EQ(&indicator, copy->getRecord(3)->octetLengthPtr);
    EXPECT_EQ(nullptr, copy->getRecord(2)->dataPtr);
    // Bound where the source was; record 2, which binds nothing, is not.
    EXPECT_TRUE(copy->getRecord(1)->ready);
    EXPECT_FALSE(copy->getRecord(2)->ready);

    // An IRD cannot be written, so HY016 is posted on the IRD.
    EXPECT_EQ(SQL_ERROR, SQLCopyDesc(user, statement->ird()));
    EXPECT_EQ("HY016", states(statement->ird()));
    // With nothing prepared there is no IRD to copy, so HY007 is posted on the target.
    EXPECT_EQ(SQL_ERROR, SQLCopyDesc(statement->ird(), user));
    EXPECT_EQ("HY007", states(user));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, user));
}

TEST_F(DescriptorTest, OwnershipOfDescriptors)
{
    // A statement's own descriptors are not the application's to free.
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DESC, statement->ard()));
    EXPECT_EQ("HY017", states(statement->ard()));

    // Freeing a descriptor the statement uses sends it back to its own.
    SQLHDESC user = userDescriptor();
    // The driver's setters put one user descriptor in both roles, as ARD and as APD.
    statement->setApplicationRowDescriptor(static_cast<OdbcDesc *>(user));
    statement->setApplicationParamDescriptor(static_cast<OdbcDesc *>(user));
    EXPECT_EQ(user, statement->ard());
    // Freeing it returns both roles to the statement's implicit descriptors.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, user));
    EXPECT_EQ(statement->implicitArd(), statement->ard());
    EXPECT_EQ(statement->implicitApd(), statement->apd());

    // Freeing the statement leaves a descriptor it used to the application.
    user = userDescriptor();
    statement->setApplicationRowDescriptor(static_cast<OdbcDesc *>(user));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
    // The handle is gone, so it is cleared and nothing later uses it.
    stmt = nullptr;
    SQLSMALLINT count = -1;
    // The descriptor still answers after its statement is freed, and it holds no records.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(user, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(0, count);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, user));
}

// SQLCopyDesc copies every field: each result column's description from an
// IRD, also of columns nobody asked about yet, and an IPD's directions and
// names.
TEST_F(DescriptorTest, CopyDescTakesEveryField)
{
    WideArg query("select comp, \"desc\", rcd_utc from zzent171");
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, query.get(), SQL_NTS));
    SQLHDESC ird = statement->ird();
    SQLHDESC copy = userDescriptor();
    // The copy is taken right after the run, before any column has been described. It must
    // therefore hold every column's description.
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ird, copy));
    struct Column {
        const char *name;
        SQLSMALLINT record;
        SQLSMALLINT conciseType;
    };
    const Column columns[] = {
        {"integer", 1, SQL_INTEGER},
        {"text", 2, SQL_VARCHAR},
        {"timestamp", 3, SQL_TYPE_TIMESTAMP},
    };
    const SQLSMALLINT fields[] = {SQL_DESC_TYPE, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_DESC_LENGTH,
                                  SQL_DESC_OCTET_LENGTH, SQL_DESC_PRECISION, SQL_DESC_SCALE};
    for (const Column &c : columns) {
        SCOPED_TRACE(c.name);
        SQLSMALLINT concise = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(copy, c.record, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
        EXPECT_EQ(c.conciseType, concise);
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ird, c.record, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
        EXPECT_EQ(c.conciseType, concise);
        for (SQLSMALLINT field : fields) {
            // Both buffers start at zero, so a field narrower than SQLLEN fills only its low bytes
            // of each buffer, and the two still compare equal.
            SQLLEN original = 0, copied = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ird, c.record, field, &original, 0, nullptr));
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(copy, c.record, field, &copied, 0, nullptr));
            EXPECT_EQ(original, copied) << "field " << field;
        }
    }
    SQLLEN octets = 0, answered = 0;
    // The copy's octet length for column 2 must match what SQLColAttribute answers.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(copy, 2, SQL_DESC_OCTET_LENGTH, &octets, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 2, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &answered));
    EXPECT_EQ(answered, octets);

    // An IPD into another statement's IPD.
    SQLHSTMT other = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other));
    SQLHDESC otherIpd = static_cast<OdbcStatement *>(other)->ipd();
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    // The binding gives record 1 of the IPD an output direction and SQL_INTEGER. The name and
    // SQL_NAMED are then written on top of it.
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &value, 0, &indicator));
    WideArg name("total");
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(statement->ipd(), 1, SQL_DESC_NAME, name.get(), SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(statement->ipd(), 1, SQL_DESC_UNNAMED, (SQLPOINTER)SQL_NAMED, 0));
    // The second statement's IPD receives the direction, the name, SQL_NAMED and the type.
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(statement->ipd(), otherIpd));
    SQLSMALLINT direction = 0, unnamed = -1, type = 0;
    SQLWCHAR copiedName[16] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(otherIpd, 1, SQL_DESC_PARAMETER_TYPE, &direction, 0, nullptr));
    EXPECT_EQ(SQL_PARAM_OUTPUT, direction);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(otherIpd, 1, SQL_DESC_NAME, copiedName, sizeof copiedName, nullptr));
    EXPECT_EQ("total", narrow(copiedName));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(otherIpd, 1, SQL_DESC_UNNAMED, &unnamed, 0, nullptr));
    EXPECT_EQ(SQL_NAMED, unnamed);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(otherIpd, 1, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ(SQL_INTEGER, type);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, other));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, copy));
}

// TYPE, DATETIME_INTERVAL_CODE and CONCISE_TYPE stay together as ODBC keeps
// them, however they are set, in the application descriptors and an IPD.
TEST_F(DescriptorTest, TypeFieldsStayTogether)
{
    struct Step {
        // A step with field 0 writes nothing, so a case can use a single write.
        SQLSMALLINT field;  // 0: none
        SQLSMALLINT value;
    };
    struct Case {
        const char *name;
        Step first, second;
        // SQLSetDescRec takes the type and the subcode together, so the order of the two writes
        // does not matter for those cases.
        bool setDescRec;  // SQLSetDescRec(first.value as TYPE, second.value as subcode)
        SQLSMALLINT type, code, concise;
    };
    const Case cases[] = {
        {"verbose timestamp", {SQL_DESC_TYPE, SQL_DATETIME},
         {SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP}, false, SQL_DATETIME,
         SQL_CODE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {"subcode before TYPE", {SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIME},
         {SQL_DESC_TYPE, SQL_DATETIME}, false, SQL_DATETIME, SQL_CODE_TIME, SQL_TYPE_TIME},
        {"verbose interval", {SQL_DESC_TYPE, SQL_INTERVAL},
         {SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_DAY_TO_SECOND}, false, SQL_INTERVAL,
         SQL_CODE_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND},
        {"concise date", {SQL_DESC_CONCISE_TYPE, SQL_TYPE_DATE}, {0, 0}, false, SQL_DATETIME,
         SQL_CODE_DATE, SQL_TYPE_DATE},
        {"concise interval", {SQL_DESC_CONCISE_TYPE, SQL_INTERVAL_DAY}, {0, 0}, false,
         SQL_INTERVAL, SQL_CODE_DAY, SQL_INTERVAL_DAY},
        {"concise type given as TYPE", {SQL_DESC_TYPE, SQL_TYPE_TIMESTAMP}, {0, 0}, false,
         SQL_DATETIME, SQL_CODE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {"another type drops the subcode", {SQL_DESC_CONCISE_TYPE, SQL_TYPE_TIMESTAMP},
         {SQL_DESC_TYPE, SQL_INTEGER}, false, SQL_INTEGER, 0, SQL_INTEGER},
        {"ODBC 2 date", {SQL_DESC_TYPE, SQL_DATE}, {0, 0}, false, SQL_DATE, 0, SQL_DATE},
        {"SQLSetDescRec, verbose", {0, SQL_DATETIME}, {0, SQL_CODE_TIMESTAMP}, true, SQL_DATETIME,
         SQL_CODE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {"SQLSetDescRec, interval", {0, SQL_INTERVAL}, {0, SQL_CODE_SECOND}, true, SQL_INTERVAL,
         SQL_CODE_SECOND, SQL_INTERVAL_SECOND},
    };
    const struct {
        const char *name;
        SQLHDESC handle;
    } kinds[] = {{"ARD", statement->ard()}, {"APD", statement->apd()}, {"IPD", statement->ipd()}};
    for (const auto &kind : kinds) {
        // Records are numbered from 1 for each kind, so each case writes a record no earlier case
        // has touched.
        SQLSMALLINT record = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            ++record;  // a fresh record for each case
            if (c.setDescRec) {
                ASSERT_EQ(SQL_SUCCESS, SQLSetDescRec(kind.handle, record, c.first.value,
                                                     c.second.value, 0, 0, 0, nullptr, nullptr,
                                                     nullptr));
            } else {
                for (const Step &step : {c.first, c.second}) {
                    if (step.field) {
                        // The code goes through SQLLEN to fill the pointer width.
                        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(kind.handle, record, step.field,
                                                                (SQLPOINTER)(SQLLEN)step.value, 0));
                    }
                }
            }
            SQLSMALLINT type = -1, code = -1, concise = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(kind.handle, record, SQL_DESC_TYPE, &type, 0, nullptr));
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(kind.handle, record, SQL_DESC_DATETIME_INTERVAL_CODE,
                                                    &code, 0, nullptr));
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(kind.handle, record, SQL_DESC_CONCISE_TYPE,
                                                    &concise, 0, nullptr));
            // Whatever the order of the writes, the three fields must agree. For example, setting
            // the subcode CODE_TIME before TYPE DATETIME gives CONCISE_TYPE SQL_TYPE_TIME. TYPE
            // INTEGER written after a timestamp clears the subcode to 0.
            EXPECT_EQ(c.type, type);
            EXPECT_EQ(c.code, code);
            EXPECT_EQ(c.concise, concise);
        }
    }
}

TEST_F(DescriptorTest, SetDescRecPrecisionStandsOverTheType)
{
    checkIntervalThroughSetDescRec(dbc);
}

}  // namespace

namespace {

// ODBC's verbose TYPE of a concise SQL type.
SQLSMALLINT verboseType(SQLSMALLINT concise)
{
    // SQL_TYPE_DATE to SQL_TYPE_TIMESTAMP map to SQL_DATETIME, and the interval codes map to
    // SQL_INTERVAL. Any other code is already verbose, including ODBC 2's SQL_DATE, which lies
    // outside both ranges.
    if (concise >= SQL_TYPE_DATE && concise <= SQL_TYPE_TIMESTAMP)
        return SQL_DATETIME;
    if (concise >= SQL_INTERVAL_YEAR && concise <= SQL_INTERVAL_MINUTE_TO_SECOND)
        return SQL_INTERVAL;
    return concise;
}

// These are the types whose size the IPD keeps in PRECISION rather than in LENGTH.
bool isNumber(SQLSMALLINT type)
{
    switch (type) {
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT:
    case SQL_BIGINT: case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The driver fills the IPD at SQLPrepare (SQL_ATTR_AUTO_IPD): every marker's
// record holds what SQLDescribeParam answers for it, the size in LENGTH (or
// PRECISION for numbers) and the digits in SCALE (or PRECISION for a time's
// fraction), also for the markers before the last and for a call's.
TEST_F(DescriptorTest, ImplementationParametersAfterPrepare)
{
    struct Case {
        const char *name;
        const char *sql;
    };
    const Case cases[] = {
        {"query", "select cnam from kkorg610 where comp in (?, ?, ?) and cnam <> ? and comp > ?"},
        {"insert", "insert into zzent171 values (?, ?, ?)"},
        {"insert of a double and a date", "insert into vvacc112 (vamt, dcdt) values (?, ?)"},
        {"call with a return value", "{? = call qv_square(?)}"},
        {"call", "{call qv_repeat(?, ?)}"},
    };
    // Each case prepares on the same statement. It is closed at the end of each pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WideArg sql(c.sql);
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, sql.get(), SQL_NTS)) << states(SQL_HANDLE_STMT, stmt);
        SQLHDESC ipd = statement->ipd();
        SQLSMALLINT markers = 0, count = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &markers));
        ASSERT_GT(markers, 0);
        // Preparing fills one IPD record for each marker.
        ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ipd, 0, SQL_DESC_COUNT, &count, 0, nullptr));
        EXPECT_EQ(markers, count);
        for (SQLSMALLINT k = 1; k <= markers; ++k) {
            SCOPED_TRACE("marker " + std::to_string(k));
            SQLSMALLINT described = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLDescribeParam(stmt, k, &described, &size, &digits, &nullable));
            SQLSMALLINT type = 0, subType = 0, precision = 0, scale = 0, recordNullable = 0;
            SQLSMALLINT concise = 0;
            SQLLEN octets = 0;
            SQLULEN length = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLGetDescRecW(ipd, k, nullptr, 0, nullptr, &type, &subType,
                                                  &octets, &precision, &scale, &recordNullable));
            ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ipd, k, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
            ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ipd, k, SQL_DESC_LENGTH, &length, 0, nullptr));
            EXPECT_EQ(described, concise);
            EXPECT_EQ(verboseType(described), type);
            EXPECT_EQ(recordNullable, nullable);
            // For a number, the size from SQLDescribeParam is PRECISION and the digits are SCALE.
            // For any other type the size is LENGTH, and a time or timestamp keeps its fraction
            // digits in PRECISION.
            if (isNumber(described)) {
                EXPECT_EQ((SQLSMALLINT)size, precision);
                EXPECT_EQ(digits, scale);
            } else {
                EXPECT_EQ(size, length);
                if (described == SQL_TYPE_TIME || described == SQL_TYPE_TIMESTAMP)
                    EXPECT_EQ(digits, precision);
            }
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
}

namespace {

// The IPD fields an application writes with SQLBindParameter and reads back.
struct ParameterFields {
    // The fields start at zero, so a read the driver refuses leaves 0 in the comparison.
    SQLSMALLINT type = 0, concise = 0, code = 0, precision = 0, scale = 0, direction = 0;
    SQLULEN length = 0;
    SQLLEN octets = 0;

    bool operator==(const ParameterFields &o) const
    {
        return type == o.type && concise == o.concise && code == o.code &&
               precision == o.precision && scale == o.scale && direction == o.direction &&
               length == o.length && octets == o.octets;
    }
};

// This lets gtest print both sides when two field sets differ.
std::ostream &operator<<(std::ostream &out, const ParameterFields &f)
{
    return out << "TYPE " << f.type << " CONCISE_TYPE " << f.concise << " CODE " << f.code
               << " LENGTH " << f.length << " PRECISION " << f.precision << " SCALE " << f.scale
               << " OCTET_LENGTH " << f.octets << " PARAMETER_TYPE " << f.direction;
}

// Return codes are not checked. A field that cannot be read stays at 0, so it still takes part in
// the comparison.
ParameterFields parameterFields(SQLHDESC ipd, SQLSMALLINT record)
{
    ParameterFields f;
    SQLGetDescFieldW(ipd, record, SQL_DESC_TYPE, &f.type, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_CONCISE_TYPE, &f.concise, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_DATETIME_INTERVAL_CODE, &f.code, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_LENGTH, &f.length, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_PRECISION, &f.precision, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_SCALE, &f.scale, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_OCTET_LENGTH, &f.octets, 0, nullptr);
    SQLGetDescFieldW(ipd, record, SQL_DESC_PARAMETER_TYPE, &f.direction, 0, nullptr);
    return f;
}

}  // namespace

// What the application writes into the IPD stays as it wrote it through
// every run: a run converts each value for the parameter as the database
// describes it without writing that description over the application's
// fields (a VARCHAR without a length is described as a billion characters).
// Preparing fills only the records the application has not written.
TEST_F(DescriptorTest, ApplicationParameterFieldsStandThroughEveryRun)
{
    // -1 marks a field that a case leaves unchecked.
    constexpr long long notWritten = -1;
    struct Case {
        const char *name;
        const char *sql;
        SQLSMALLINT direction, cType, sqlType;
        SQLULEN columnSize;
        SQLSMALLINT digits;
        // What SQLBindParameter writes, as read back.
        SQLSMALLINT type, concise, code;
        long long length, precision, scale;
    };
    exec("drop table if exists desc_ipd");
    ASSERT_EQ(SQL_SUCCESS, exec("create table desc_ipd (t varchar, n numeric(10, 2), d date, "
                                "s timestamp(3))"));
    const Case cases[] = {
        {"text", "insert into desc_ipd (t) values (?)", SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
         5, 0, SQL_VARCHAR, SQL_VARCHAR, 0, 5, notWritten, notWritten},
        {"number", "insert into desc_ipd (n) values (?)", SQL_PARAM_INPUT, SQL_C_CHAR,
         SQL_NUMERIC, 12, 3, SQL_NUMERIC, SQL_NUMERIC, 0, notWritten, 12, 3},
        {"date", "insert into desc_ipd (d) values (?)", SQL_PARAM_INPUT, SQL_C_CHAR,
         SQL_TYPE_DATE, 10, 0, SQL_DATETIME, SQL_TYPE_DATE, SQL_CODE_DATE, 10, notWritten,
         notWritten},
        {"timestamp", "insert into desc_ipd (s) values (?)", SQL_PARAM_INPUT, SQL_C_CHAR,
         SQL_TYPE_TIMESTAMP, 23, 3, SQL_DATETIME, SQL_TYPE_TIMESTAMP, SQL_CODE_TIMESTAMP, 23, 3,
         notWritten},
        {"call", "{call qv_square(?)}", SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_DECIMAL, 8, 0,
         SQL_DECIMAL, SQL_DECIMAL, 0, notWritten, 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A prepare before the binding fills record 1 from the database. The binding then writes
        // over it.
        ASSERT_EQ(SQL_SUCCESS, prepare(c.sql)) << states(SQL_HANDLE_STMT, stmt);
        SQLHDESC ipd = statement->ipd();
        char value[40];
        // Each value is text in a form the target type accepts.
        std::strcpy(value, c.sqlType == SQL_TYPE_DATE        ? "2024-02-29"
                           : c.sqlType == SQL_TYPE_TIMESTAMP ? "2024-02-29 13:45:30.125"
                                                             : "7");
        // SQL_NTS tells the driver that the value ends at its terminator.
        SQLLEN length = SQL_NTS;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, c.direction, c.cType, c.sqlType,
                                                c.columnSize, c.digits, value, sizeof value,
                                                &length));
        ParameterFields bound = parameterFields(ipd, 1);
        EXPECT_EQ(c.type, bound.type);
        EXPECT_EQ(c.concise, bound.concise);
        EXPECT_EQ(c.code, bound.code);
        EXPECT_EQ(c.direction, bound.direction);
        if (c.length != notWritten)
            EXPECT_EQ((SQLULEN)c.length, bound.length);
        if (c.precision != notWritten)
            EXPECT_EQ(c.precision, bound.precision);
        if (c.scale != notWritten)
            EXPECT_EQ(c.scale, bound.scale);
        // Each run must leave the eight fields just as the binding wrote them.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            SQLRETURN rc = SQLExecute(stmt);
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << states(SQL_HANDLE_STMT, stmt);
            EXPECT_EQ(bound, parameterFields(ipd, 1));
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        // Dropping the parameters lets the next case bind record 1 afresh.
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    }
    // Every value stored as it was given, twice.
    EXPECT_EQ(8, count("select count(*) from desc_ipd where t = '7' or n = 7 or "
                       "d = date '2024-02-29' or s = timestamp '2024-02-29 13:45:30.125'"));

    // Written with SQLSetDescField, and bound before SQLExecDirect prepares:
    // the statement's description does not replace it.
    SQLHDESC ipd = statement->ipd();
    // An integer is bound for a VARCHAR of size 5, and LENGTH is then written as 7. Each exec
    // prepares and runs the insert, and the IPD must still hold the 7.
    SQLINTEGER number = 7;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_VARCHAR, 5,
                                            0, &number, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ipd, 1, SQL_DESC_LENGTH, (SQLPOINTER)7, 0));
    ParameterFields written = parameterFields(ipd, 1);
    EXPECT_EQ(7u, written.length);
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(SQL_SUCCESS, exec("insert into desc_ipd (t) values (?)"))
            << states(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(written, parameterFields(ipd, 1));
    }
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    // Two rows with t = '7' come from the text case and two from these runs.
    EXPECT_EQ(4, count("select count(*) from desc_ipd where t = '7'"));
    exec("drop table desc_ipd");
}

namespace {

// The subcode ODBC keeps with a concise date, time or interval type.
SQLSMALLINT subcodeOf(SQLSMALLINT concise)
{
    // The concise codes run in the same order as their subcodes. For example, SQL_TYPE_TIMESTAMP
    // (93) minus SQL_TYPE_DATE (91) plus SQL_CODE_DATE (1) gives SQL_CODE_TIMESTAMP (3). Types
    // with no subcode get 0.
    if (concise >= SQL_TYPE_DATE && concise <= SQL_TYPE_TIMESTAMP)
        return concise - SQL_TYPE_DATE + SQL_CODE_DATE;
    if (concise >= SQL_INTERVAL_YEAR && concise <= SQL_INTERVAL_MINUTE_TO_SECOND)
        return concise - SQL_INTERVAL_YEAR + SQL_CODE_YEAR;
    return 0;
}

// A numeric field of a descriptor record in the width the driver gives it.
SQLLEN descNumber(SQLHDESC descriptor, SQLSMALLINT record, SQLSMALLINT field)
{
    // The buffer is zeroed and as wide as SQLLEN. The length the driver reports picks the width to
    // read, so a 16-bit -1 comes back as -1 and not as 65535.
    unsigned char raw[sizeof(SQLLEN)] = {0};
    SQLINTEGER width = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(descriptor, record, field, raw, sizeof raw, &width))
        << "field " << field << ": " << states(descriptor);
    if (width == sizeof(SQLSMALLINT)) {
        SQLSMALLINT value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    if (width == sizeof(SQLINTEGER)) {
        SQLINTEGER value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    SQLLEN value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

std::string descText(SQLHDESC descriptor, SQLSMALLINT record, SQLSMALLINT field)
{
    // The buffer length is given in bytes, 256 characters of SQLWCHAR.
    SQLWCHAR text[256] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(descriptor, record, field, text, sizeof text, nullptr))
        << "field " << field << ": " << states(descriptor);
    return narrow(text);
}

SQLLEN attributeNumber(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    // The starting value shows up if the driver writes nothing.
    SQLLEN value = -12345;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, column, field, nullptr, 0, nullptr, &value))
        << "field " << field << ": " << states(SQL_HANDLE_STMT, stmt);
    return value;
}

std::string attributeText(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLWCHAR text[256] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, column, field, text, sizeof text, nullptr, nullptr))
        << "field " << field << ": " << states(SQL_HANDLE_STMT, stmt);
    return narrow(text);
}

// Every field of the IRD's record of a column, through SQLGetDescField and
// SQLGetDescRec, holds what SQLDescribeCol and SQLColAttribute answer for
// it; PRECISION, 16 bits, as far as it reaches.
void expectRecordAnswersAsTheColumn(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLHDESC ird = static_cast<OdbcStatement *>(stmt)->ird();
    SQLWCHAR name[128] = {0};
    SQLSMALLINT type = 0, digits = 0, nullable = -1;
    SQLULEN size = 0;
    // This is the column's description as the application sees it, which the IRD record must
    // match.
    ASSERT_EQ(SQL_SUCCESS, SQLDescribeColW(stmt, column, name, 128, nullptr, &type, &size,
                                           &digits, &nullable));
    SCOPED_TRACE("column " + std::to_string(column) + " " + narrow(name));
    const SQLSMALLINT sameNumbers[] = {
        SQL_DESC_CONCISE_TYPE, SQL_DESC_TYPE, SQL_DESC_LENGTH, SQL_DESC_DISPLAY_SIZE,
        SQL_DESC_SCALE, SQL_DESC_OCTET_LENGTH, SQL_DESC_NULLABLE, SQL_DESC_UNSIGNED,
        SQL_DESC_FIXED_PREC_SCALE, SQL_DESC_UPDATABLE, SQL_DESC_AUTO_UNIQUE_VALUE,
        SQL_DESC_CASE_SENSITIVE, SQL_DESC_SEARCHABLE, SQL_DESC_UNNAMED,
    };
    for (SQLSMALLINT field : sameNumbers)
        EXPECT_EQ(attributeNumber(stmt, column, field), descNumber(ird, column, field))
            << "field " << field;
    // The IRD's PRECISION is 16 bits, so a larger precision, such as a text with no length, is
    // expected as SHRT_MAX.
    SQLLEN precision = attributeNumber(stmt, column, SQL_DESC_PRECISION);
    EXPECT_EQ(std::min<SQLLEN>(precision, SHRT_MAX), descNumber(ird, column, SQL_DESC_PRECISION));
    const SQLSMALLINT sameTexts[] = {
        SQL_DESC_NAME, SQL_DESC_BASE_COLUMN_NAME, SQL_DESC_LABEL, SQL_DESC_TABLE_NAME,
        SQL_DESC_BASE_TABLE_NAME, SQL_DESC_SCHEMA_NAME, SQL_DESC_CATALOG_NAME, SQL_DESC_TYPE_NAME,
    };
    for (SQLSMALLINT field : sameTexts)
        EXPECT_EQ(attributeText(stmt, column, field), descText(ird, column, field))
            << "field " << field;
    // The local type name must equal the type name.
    EXPECT_EQ(attributeText(stmt, column, SQL_DESC_TYPE_NAME),
              descText(ird, column, SQL_DESC_LOCAL_TYPE_NAME));

    // TYPE, the subcode and CONCISE_TYPE kept together as ODBC keeps them.
    SQLLEN concise = descNumber(ird, column, SQL_DESC_CONCISE_TYPE);
    EXPECT_EQ(type, concise);
    EXPECT_EQ(verboseType((SQLSMALLINT)concise), descNumber(ird, column, SQL_DESC_TYPE));
    EXPECT_EQ(subcodeOf((SQLSMALLINT)concise),
              descNumber(ird, column, SQL_DESC_DATETIME_INTERVAL_CODE));
    EXPECT_EQ(std::min<SQLULEN>(size, SHRT_MAX), (SQLULEN)descNumber(ird, column, SQL_DESC_PRECISION));
    // The size from SQLDescribeColW must equal the precision SQLColAttribute answers, with a
    // negative precision counted as 0.
    EXPECT_EQ((SQLULEN)std::max<SQLLEN>(precision, 0), size);
    EXPECT_EQ(digits, descNumber(ird, column, SQL_DESC_SCALE));
    EXPECT_EQ(nullable, descNumber(ird, column, SQL_DESC_NULLABLE));
    EXPECT_EQ(narrow(name), descText(ird, column, SQL_DESC_NAME));

    SQLWCHAR recordName[128] = {0};
    SQLSMALLINT recordType = 0, subType = -1, recordPrecision = 0, recordScale = 0,
                recordNullable = -1;
    SQLLEN octets = 0;
    // SQLGetDescRec must give the same answers as the single fields read above.
    ASSERT_EQ(SQL_SUCCESS, SQLGetDescRecW(ird, column, recordName, 128, nullptr, &recordType,
                                          &subType, &octets, &recordPrecision, &recordScale,
                                          &recordNullable));
    EXPECT_EQ(narrow(name), narrow(recordName));
    EXPECT_EQ(attributeNumber(stmt, column, SQL_DESC_TYPE), recordType);
    EXPECT_EQ(subcodeOf(type), subType);
    EXPECT_EQ(attributeNumber(stmt, column, SQL_DESC_OCTET_LENGTH), octets);
    EXPECT_EQ(std::min<SQLLEN>(precision, SHRT_MAX), recordPrecision);
    EXPECT_EQ(digits, recordScale);
    EXPECT_EQ(nullable, recordNullable);
}

// A result column: a table's column of the type declared, or an expression.
struct ColumnCase {
    const char *name;
    // The select lists every case in order, so case i is result column i + 1.
    const char *declared;    // null: the expression
    const char *expression;  // null: the table's column
    SQLSMALLINT concise;     // the SQL type the driver describes it with
};

// concise is the type this driver answers for each declaration. It is not always the declared
// type: BIGINT, for example, is expected as SQL_DOUBLE.
const ColumnCase columnCases[] = {
    {"integer", "INTEGER", nullptr, SQL_INTEGER},
    {"integer, not null", "INTEGER NOT NULL", nullptr, SQL_INTEGER},
    {"identity", "INTEGER GENERATED BY DEFAULT AS IDENTITY", nullptr, SQL_INTEGER},
    {"smallint", "SMALLINT", nullptr, SQL_SMALLINT},
    {"tinyint", "TINYINT", nullptr, SQL_SMALLINT},
    {"bigint", "BIGINT", nullptr, SQL_DOUBLE},
    {"decimal", "DECIMAL(12, 3)", nullptr, SQL_DOUBLE},
    {"decfloat", "DECFLOAT", nullptr, SQL_DOUBLE},
    {"double", "DOUBLE PRECISION", nullptr, SQL_DOUBLE},
    {"real", "REAL", nullptr, SQL_DOUBLE},
    {"boolean", "BOOLEAN", nullptr, SQL_SMALLINT},
    {"varchar with a length", "VARCHAR(20)", nullptr, SQL_VARCHAR},
    {"varchar without a length", "VARCHAR", nullptr, SQL_VARCHAR},
    {"varchar ignoring case", "VARCHAR_IGNORECASE(10)", nullptr, SQL_VARCHAR},
    {"char", "CHAR(5)", nullptr, SQL_VARCHAR},
    {"clob", "CLOB", nullptr, SQL_VARCHAR},
    {"blob", "BLOB", nullptr, SQL_VARCHAR},
    {"varbinary", "VARBINARY(10)", nullptr, SQL_VARCHAR},
    {"binary", "BINARY(4)", nullptr, SQL_VARCHAR},
    {"uuid", "UUID", nullptr, SQL_VARCHAR},
    {"date", "DATE", nullptr, SQL_TYPE_DATE},
    {"time", "TIME(3)", nullptr, SQL_VARCHAR},
    {"time with time zone", "TIME WITH TIME ZONE", nullptr, SQL_VARCHAR},
    {"timestamp", "TIMESTAMP(9)", nullptr, SQL_TYPE_TIMESTAMP},
    {"timestamp with time zone", "TIMESTAMP(3) WITH TIME ZONE", nullptr, SQL_TYPE_TIMESTAMP},
    {"interval day", "INTERVAL DAY", nullptr, SQL_INTERVAL_DAY},
    {"interval second", "INTERVAL SECOND(4, 3)", nullptr, SQL_INTERVAL_SECOND},
    {"interval year to month", "INTERVAL YEAR TO MONTH", nullptr, SQL_VARCHAR},
    {"interval day to second", "INTERVAL DAY TO SECOND", nullptr, SQL_VARCHAR},
    {"enum", "ENUM('x', 'y')", nullptr, SQL_VARCHAR},
    {"geometry", "GEOMETRY", nullptr, SQL_VARCHAR},
    {"json", "JSON", nullptr, SQL_VARCHAR},
    {"java object", "JAVA_OBJECT", nullptr, SQL_VARCHAR},
    {"array", "VARCHAR(10) ARRAY", nullptr, SQL_VARCHAR},
    {"row", "ROW(a INTEGER, b VARCHAR(5))", nullptr, SQL_VARCHAR},
    {"text expression", nullptr, "cast('a' as varchar(10))", SQL_VARCHAR},
    {"number expression", nullptr, "1", SQL_INTEGER},
};

class ImplementationRowTest : public DescriptorTest {
protected:
    // Table columns are named c1, c2 and so on by their place in columnCases. An expression takes
    // its name only as an alias in the select, so the table skips those numbers. Here c36 and c37
    // are the two expressions.
    void SetUp() override
    {
        DescriptorTest::SetUp();
        std::string columns, selected;
        for (size_t i = 0; i < std::size(columnCases); ++i) {
            const ColumnCase &c = columnCases[i];
            std::string name = "c" + std::to_string(i + 1);
            if (!selected.empty())
                selected += ", ";
            if (c.declared) {
                columns += (columns.empty() ? "" : ", ") + name + " " + c.declared;
                selected += name;
            } else {
                selected += std::string(c.expression) + " as " + name;
            }
        }
        run("drop table if exists ird_types");
        run("create table ird_types (" + columns + ")");
        query = "select " + selected + " from ird_types";
    }
    void TearDown() override
    {
        // If the statement is open, its cursor is closed and the table dropped before the base
        // fixture cleans up. A test that has freed the statement skips this.
        if (stmt) {
            SQLFreeStmt(stmt, SQL_CLOSE);
            run("drop table if exists ird_types");
        }
        DescriptorTest::TearDown();
    }

    // The cursor is closed first, so a result still open from before does not block the new text.
    // ASSERT works here because the function returns void.
    void run(const std::string &sql)
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        WideArg text(sql);
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, text.get(), SQL_NTS))
            << sql << ": " << states(SQL_HANDLE_STMT, stmt);
    }

    std::string query;
};

// Every column type the database offers, prepared, run, and run again: the
// IRD's records hold what SQLDescribeCol and SQLColAttribute answer,
// CONCISE_TYPE the SQL type.
TEST_F(ImplementationRowTest, RecordsHoldWhatTheColumnsAreDescribedWith)
{
    WideArg text(query);
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, text.get(), SQL_NTS)) << states(SQL_HANDLE_STMT, stmt);
    const struct {
        const char *name;
        std::function<SQLRETURN()> action;
    } steps[] = {
        {"prepared", [] { return SQL_SUCCESS; }},
        {"run", [&] { return SQLExecute(stmt); }},
        {"run again", [&] {
             SQLFreeStmt(stmt, SQL_CLOSE);
             return SQLExecute(stmt);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(SQL_SUCCESS, step.action()) << states(SQL_HANDLE_STMT, stmt);
        for (size_t i = 0; i < std::size(columnCases); ++i) {
            const ColumnCase &c = columnCases[i];
            SCOPED_TRACE(c.name);
            SQLUSMALLINT column = (SQLUSMALLINT)(i + 1);
            // CONCISE_TYPE must be the type the case names, before the record is checked field by
            // field.
            EXPECT_EQ(c.concise, attributeNumber(stmt, column, SQL_DESC_CONCISE_TYPE));
            expectRecordAnswersAsTheColumn(stmt, column);
        }
    }
}

// A catalog function's result is described the same way.
TEST_F(ImplementationRowTest, CatalogResultRecordsHoldWhatItsColumnsAreDescribedWith)
{
    WideArg table("ird_types");
    // Only the table name is given, so the result describes ird_types alone. It is expected to
    // have 5 columns.
    ASSERT_EQ(SQL_SUCCESS, SQLTablesW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0));
    SQLSMALLINT columns = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
    ASSERT_EQ(5, columns);
    for (SQLUSMALLINT column = 1; column <= columns; ++column)
        expectRecordAnswersAsTheColumn(stmt, column);
}

// A copy of the IRD takes each column's description as the IRD holds it,
// and the SQL types it copies serve as their C types where ODBC gives both
// one code: a fetch through the copy delivers an integer, a timestamp and an
// interval.
TEST_F(ImplementationRowTest, CopyTakesTheDescriptionAndFetchesThroughIt)
{
    // c24 is the TIMESTAMP(9) column and c26 the INTERVAL DAY column.
    run("insert into ird_types (c1, c2, c24, c26) values (7, 8, "
        "TIMESTAMP '2024-01-02 10:11:12.5', INTERVAL '-5' DAY)");
    // The cursor must be open before the IRD can be copied and the row fetched below.
    run(query);
    SQLHDESC ird = statement->ird();
    SQLHDESC copy = userDescriptor();
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ird, copy)) << states(copy);
    const SQLSMALLINT fields[] = {SQL_DESC_TYPE, SQL_DESC_CONCISE_TYPE,
                                  SQL_DESC_DATETIME_INTERVAL_CODE, SQL_DESC_LENGTH,
                                  SQL_DESC_PRECISION, SQL_DESC_SCALE, SQL_DESC_OCTET_LENGTH};
    for (size_t i = 0; i < std::size(columnCases); ++i) {
        SCOPED_TRACE(columnCases[i].name);
        SQLSMALLINT column = (SQLSMALLINT)(i + 1);
        for (SQLSMALLINT field : fields)
            EXPECT_EQ(descNumber(ird, column, field), descNumber(copy, column, field))
                << "field " << field;
        EXPECT_EQ(attributeNumber(stmt, column, SQL_DESC_CONCISE_TYPE),
                  descNumber(copy, column, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(attributeNumber(stmt, column, SQL_DESC_TYPE), descNumber(copy, column, SQL_DESC_TYPE));
    }
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, copy));

    SQLHDESC ard = statement->ard();
    // The ARD takes the IRD's SQL types as C types. For an integer, a timestamp and a day
    // interval, ODBC uses the same code for the SQL type and the C type.
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ird, ard)) << states(ard);
    SQLINTEGER integer = 0;
    SQL_TIMESTAMP_STRUCT stamp{};
    SQL_INTERVAL_STRUCT days{};
    SQLLEN indicators[3] = {0, 0, 0};
    const struct {
        SQLSMALLINT column;
        void *data;
    } bound[] = {{1, &integer}, {24, &stamp}, {26, &days}};
    // The indicator is written first and the data pointer last, because writing the data pointer
    // binds the record. Records without a data pointer stay unbound.
    for (size_t k = 0; k < std::size(bound); ++k) {
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, bound[k].column, SQL_DESC_INDICATOR_PTR,
                                                &indicators[k], 0));
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetDescFieldW(ard, bound[k].column, SQL_DESC_DATA_PTR, bound[k].data, 0));
    }
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << states(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(7, integer);
    EXPECT_EQ(2024, stamp.year);
    EXPECT_EQ(11, stamp.minute);
    // .5 of a second is 500000000 nanoseconds.
    EXPECT_EQ(500000000u, stamp.fraction);
    EXPECT_EQ(SQL_IS_DAY, days.interval_type);
    // The interval '-5' DAY comes back as a positive count of 5 days with its sign set.
    EXPECT_EQ(SQL_TRUE, days.interval_sign);
    EXPECT_EQ(5u, days.intval.day_second.day);
}

}  // namespace
