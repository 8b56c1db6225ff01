// Diagnostic records of a handle: recording, the three ways of reading them,
// and the ODBC-defined SQLSTATE lookup behind SQL_DIAG_SUBCLASS_ORIGIN.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "diag/Diagnostics.h"
#include "handles/OdbcObject.h"
#include "TestText.h"

namespace {

// Any handle: the base class is all a diagnostic needs.
struct Handle : OdbcObject {};

class DiagnosticsTest : public ::testing::Test {
protected:
    // Records three errors the way one failing call could.
    void recordThree()
    {
        // Clearing first means the three records are the only ones, numbered 1 to 3.
        handle.clearErrors();
        // The errors carry native codes 11 and 22. The warning carries none, so its native code
        // reads as 0.
        handle.postError(SQL_ERROR, u"HY000", JString(u"first"), 11);
        handle.postError(SQL_ERROR, u"42S02", JString(u"second"), 22);
        handle.addWarning(u"01004", JString(u"third"));
    }

    Handle handle;
};

TEST_F(DiagnosticsTest, GetDiagRecReadsRecordsInOrderAndKeepsThem)
{
    recordThree();
    const struct {
        const char *state;
        SQLINTEGER native;
        const char *message;
    } expected[] = {{"HY000", 11, "first"}, {"42S02", 22, "second"}, {"01004", 0, "third"}};
    // A second pass finds the same records, so sqlGetDiagRec does not consume them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i) {
            SQLWCHAR state[6], message[64];
            SQLINTEGER native = -1;
            SQLSMALLINT length = -1;
            // Record numbers are 1-based.
            ASSERT_EQ(SQL_SUCCESS, handle.sqlGetDiagRec(SQL_HANDLE_STMT, i + 1, state, &native,
                                                        message, 64, &length));
            EXPECT_EQ(expected[i].state, narrow(state));
            EXPECT_EQ(expected[i].native, native);
            EXPECT_EQ(expected[i].message, narrow(message));
            // The length counts characters without the terminator, so "first" gives 5.
            EXPECT_EQ((SQLSMALLINT)strlen(expected[i].message), length);
        }
    }
}

// sqlError removes records oldest first. After the third, it answers SQL_NO_DATA.
TEST_F(DiagnosticsTest, SqlErrorTakesRecordsOldestFirstThenAnswersNoData)
{
    recordThree();
    for (const char *state : {"HY000", "42S02", "01004"}) {
        SQLWCHAR got[6], message[64];
        SQLINTEGER native;
        ASSERT_EQ(SQL_SUCCESS, handle.sqlError(got, &native, message, 64, nullptr));
        EXPECT_EQ(state, narrow(got));
    }
    // The preset 'x' and the length 5 show that NO_DATA still writes "00000", an empty message and
    // a length of 0.
    SQLWCHAR state[6], message[8] = {'x', 0};
    SQLSMALLINT length = 5;
    EXPECT_EQ(SQL_NO_DATA, handle.sqlError(state, nullptr, message, 8, &length));
    EXPECT_EQ("00000", narrow(state));
    EXPECT_EQ("", narrow(message));
    EXPECT_EQ(0, length);
}

TEST_F(DiagnosticsTest, GetDiagRecOutsideTheRecordsAnswersNoDataAndLeavesNativeCode)
{
    recordThree();
    // Only 1 to 3 are valid here: 0, -1 and 4 answer SQL_NO_DATA with state "00000" and length 0.
    // The native code keeps 1234.
    for (SQLSMALLINT recNumber : {0, -1, 4}) {
        SQLWCHAR state[6], message[8];
        SQLINTEGER native = 1234;
        SQLSMALLINT length = 9;
        EXPECT_EQ(SQL_NO_DATA, handle.sqlGetDiagRec(SQL_HANDLE_STMT, recNumber, state, &native,
                                                    message, 8, &length));
        EXPECT_EQ("00000", narrow(state));
        EXPECT_EQ(1234, native);
        EXPECT_EQ(0, length);
    }
}

TEST_F(DiagnosticsTest, MessageCutToTheBufferWithoutANewRecord)
{
    // The message has 10 characters. Each buffer length counts characters including the
    // terminator, and the reported length is always the full 10.
    handle.postError(SQL_ERROR, u"HY000", JString(u"0123456789"), 0);
    struct {
        SQLSMALLINT bufferLength;
        SQLRETURN code;
        const char *copied;
    } cases[] = {{5, SQL_SUCCESS_WITH_INFO, "0123"},
                 {11, SQL_SUCCESS, "0123456789"},
                 {10, SQL_SUCCESS_WITH_INFO, "012345678"},
                 {1, SQL_SUCCESS_WITH_INFO, ""},
                 {0, SQL_SUCCESS_WITH_INFO, "untouched"}};
    for (auto &c : cases) {
        SQLWCHAR message[16];
        setText(message, "untouched");
        SQLSMALLINT length = 0;
        EXPECT_EQ(c.code, handle.sqlGetDiagRec(SQL_HANDLE_DBC, 1, nullptr, nullptr, message,
                                               c.bufferLength, &length))
            << "buffer " << c.bufferLength;
        EXPECT_EQ(c.copied, narrow(message)) << "buffer " << c.bufferLength;
        EXPECT_EQ(10, length);
    }
    // Truncation while reading adds no record of its own.
    EXPECT_EQ(1u, handle.records().size());
}

// The length alone: a null buffer is no truncation.
TEST_F(DiagnosticsTest, NullMessageBufferAnswersTheLength)
{
    // A null message buffer with length 0 answers SQL_SUCCESS and the full length 10, both through
    // sqlGetDiagRec and through sqlError.
    handle.postError(SQL_ERROR, u"HY000", JString(u"0123456789"), 0);
    SQLSMALLINT length = 0;
    SQLWCHAR state[6];
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagRec(SQL_HANDLE_DBC, 1, state, nullptr, nullptr, 0, &length));
    EXPECT_EQ(10, length);
    EXPECT_EQ(SQL_SUCCESS, handle.sqlError(state, nullptr, nullptr, 0, &length));
    EXPECT_EQ(10, length);
}

// The diagnostic functions record nothing about themselves: a negative
// buffer length is refused and the records stay as they were.
TEST_F(DiagnosticsTest, NegativeBufferLengthIsRefusedWithoutARecord)
{
    // A buffer length of -1 answers SQL_ERROR from both readers. The count stays 3, so sqlError
    // removed nothing.
    recordThree();
    SQLWCHAR message[16];
    EXPECT_EQ(SQL_ERROR, handle.sqlGetDiagRec(SQL_HANDLE_DBC, 1, nullptr, nullptr, message, -1,
                                              nullptr));
    EXPECT_EQ(SQL_ERROR, handle.sqlError(nullptr, nullptr, message, -1, nullptr));
    EXPECT_EQ(3u, handle.records().size());
}

TEST_F(DiagnosticsTest, ReturnCodeIsTheLastCallsAnswer)
{
    // The 77 sentinel shows that the field is written.
    SQLRETURN code = 77;
    for (SQLRETURN answer : {SQL_ERROR, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA, SQL_SUCCESS}) {
        // run returns the lambda's answer and stores it for SQL_DIAG_RETURNCODE. Reading that
        // field itself answers SQL_SUCCESS and leaves the stored code alone.
        handle.run([&] { return answer; });
        EXPECT_EQ(SQL_SUCCESS, handle.sqlGetDiagField(0, SQL_DIAG_RETURNCODE, &code, 0, nullptr));
        EXPECT_EQ(answer, code);
    }
    // A thrown OdbcError makes the stored code SQL_ERROR.
    handle.run([]() -> SQLRETURN { throw OdbcError(diag::FunctionSequence); });
    handle.sqlGetDiagField(0, SQL_DIAG_RETURNCODE, &code, 0, nullptr);
    EXPECT_EQ(SQL_ERROR, code);
}

// After a call that recorded something, a header value written is still a
// plain success; the empty dynamic function text reports its length.
TEST_F(DiagnosticsTest, HeaderValuesWrittenAnswerSuccessAfterAFailedCall)
{
    recordThree();
    SQLLEN count = 77;
    SQLINTEGER functionCode = 77;
    EXPECT_EQ(SQL_SUCCESS, handle.sqlGetDiagField(0, SQL_DIAG_ROW_COUNT, &count, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagField(0, SQL_DIAG_CURSOR_ROW_COUNT, &count, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagField(0, SQL_DIAG_DYNAMIC_FUNCTION_CODE, &functionCode, 0, nullptr));
    SQLWCHAR text[4];
    SQLSMALLINT length = 77;
    // The buffer length is in bytes (sizeof text). The empty text reports 0.
    handle.sqlGetDiagField(0, SQL_DIAG_DYNAMIC_FUNCTION, text, sizeof text, &length);
    EXPECT_EQ(0, length);
    EXPECT_EQ("", narrow(text));
}

TEST_F(DiagnosticsTest, HeaderFields)
{
    recordThree();
    SQLINTEGER number = 0;
    // SQL_DIAG_NUMBER answers SQL_SUCCESS_WITH_INFO while records exist, and SQL_SUCCESS once
    // clearErrors has emptied them.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              handle.sqlGetDiagField(0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    EXPECT_EQ(3, number);

    SQLLEN rowCount = 77, cursorRowCount = 77;
    SQLRETURN returnCode = 77;
    SQLINTEGER functionCode = 77;
    handle.sqlGetDiagField(0, SQL_DIAG_ROW_COUNT, &rowCount, 0, nullptr);
    handle.sqlGetDiagField(0, SQL_DIAG_CURSOR_ROW_COUNT, &cursorRowCount, 0, nullptr);
    handle.sqlGetDiagField(0, SQL_DIAG_RETURNCODE, &returnCode, 0, nullptr);
    handle.sqlGetDiagField(0, SQL_DIAG_DYNAMIC_FUNCTION_CODE, &functionCode, 0, nullptr);
    // These header fields all read 0 here, including the return code, since recordThree posts
    // directly instead of going through run.
    EXPECT_EQ(0, rowCount);
    EXPECT_EQ(0, cursorRowCount);
    EXPECT_EQ(0, returnCode);
    EXPECT_EQ(0, functionCode);

    handle.clearErrors();
    EXPECT_EQ(SQL_SUCCESS, handle.sqlGetDiagField(0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    EXPECT_EQ(0, number);
}

TEST_F(DiagnosticsTest, RecordFields)
{
    handle.postError(SQL_ERROR, u"42S02", JString(u"no table"), 7);
    SQLINTEGER native = 0;
    EXPECT_EQ(SQL_SUCCESS, handle.sqlGetDiagField(1, SQL_DIAG_NATIVE, &native, 0, nullptr));
    EXPECT_EQ(7, native);

    SQLLEN rowNumber = 99;
    SQLINTEGER columnNumber = 99;
    // A record posted without row or column reads 0 for both.
    handle.sqlGetDiagField(1, SQL_DIAG_ROW_NUMBER, &rowNumber, 0, nullptr);
    handle.sqlGetDiagField(1, SQL_DIAG_COLUMN_NUMBER, &columnNumber, 0, nullptr);
    EXPECT_EQ(0, rowNumber);
    EXPECT_EQ(0, columnNumber);

    SQLWCHAR text[32];
    SQLSMALLINT bytes = 0;
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagField(1, SQL_DIAG_SQLSTATE, text, sizeof text, &bytes));
    EXPECT_EQ("42S02", narrow(text));
    // Field lengths count bytes: five UTF-16 characters give 10, unlike the character counts of
    // sqlGetDiagRec.
    EXPECT_EQ(10, bytes);
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text, sizeof text, &bytes));
    EXPECT_EQ("no table", narrow(text));
    EXPECT_EQ(SQL_SUCCESS,
              handle.sqlGetDiagField(1, SQL_DIAG_SERVER_NAME, text, sizeof text, &bytes));
    // SQL_DIAG_SERVER_NAME is empty with a length of 0.
    EXPECT_EQ("", narrow(text));
    EXPECT_EQ(0, bytes);
}

// Records about one value of a rowset or parameter set name its row and
// column, whichever way they are made.
TEST_F(DiagnosticsTest, RowAndColumnNumbersOfEachRecord)
{
    // A failure thrown from inside a handle method's work.
    handle.run([]() -> SQLRETURN { throw OdbcError(diag::InvalidDatetimeFormat).at(8, 3); });
    // Trailing arguments give the row and column: 3 and 2 here. The diag-constant overloads take
    // them the same way.
    handle.postError(SQL_ERROR, u"22003", JString(u"out of range"), 0, 3, 2);
    handle.postError(diag::RestrictedDataType, 4, 1);
    handle.addWarning(diag::DataTruncated, 5, 7);
    handle.addWarning(u"01S07", JString(u"fraction"), 6, 9);
    // Without a row or column, both read 0.
    handle.addWarning(diag::StringTruncated);
    const struct {
        SQLLEN row;
        SQLINTEGER column;
    } expected[] = {{8, 3}, {3, 2}, {4, 1}, {5, 7}, {6, 9}, {0, 0}};
    // The record thrown inside run comes first, so it is record 1 with row 8 and column 3.
    ASSERT_EQ(6u, handle.records().size());
    for (SQLSMALLINT i = 0; i < 6; ++i) {
        SQLLEN row = -99;
        SQLINTEGER column = -99;
        EXPECT_EQ(SQL_SUCCESS, handle.sqlGetDiagField(i + 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
        EXPECT_EQ(SQL_SUCCESS,
                  handle.sqlGetDiagField(i + 1, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
        EXPECT_EQ(expected[i].row, row) << "record " << i + 1;
        EXPECT_EQ(expected[i].column, column) << "record " << i + 1;
    }
}

// A state read from somewhere short-lived (a Java exception's strings) is
// the record's own once recorded, also when it was thrown.
TEST_F(DiagnosticsTest, RecordOwnsItsState)
{
    // The string dies as the lambda unwinds, so the record must hold its own copy of the state.
    handle.run([]() -> SQLRETURN {
        auto state = std::make_unique<std::u16string>(u"42S02");
        throw OdbcError(state->c_str(), JString(u"gone"));
    });
    auto state = std::make_unique<std::u16string>(u"28000");
    handle.postError(SQL_ERROR, state->c_str(), JString(u"kept"), 0);
    // Freeing the source before reading shows that postError copied the state too.
    state.reset();
    SQLWCHAR text[6];
    handle.sqlGetDiagRec(SQL_HANDLE_STMT, 1, text, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ("42S02", narrow(text));
    handle.sqlGetDiagRec(SQL_HANDLE_STMT, 2, text, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ("28000", narrow(text));
}

TEST_F(DiagnosticsTest, MessageTextFieldCountsBytesAndCutsWholeCharacters)
{
    handle.postError(SQL_ERROR, u"HY000", JString(u"0123456789"), 0);
    SQLWCHAR text[16];
    SQLSMALLINT bytes = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              handle.sqlGetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text, 10, &bytes));
    EXPECT_EQ("0123", narrow(text));
    EXPECT_EQ(20, bytes);
    // Nine bytes hold three characters and the terminator, never half a character.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              handle.sqlGetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text, 9, &bytes));
    EXPECT_EQ("012", narrow(text));
    // Truncated field reads add no record.
    EXPECT_EQ(1u, handle.records().size());
}

TEST_F(DiagnosticsTest, UnknownRecordFieldIsAnErrorOnARecordAndNoDataWithout)
{
    SQLINTEGER value = 0;
    // The unrecognised field 13 answers SQL_NO_DATA when record 1 does not exist, and SQL_ERROR
    // once it does, without adding a record.
    EXPECT_EQ(SQL_NO_DATA, handle.sqlGetDiagField(1, 13, &value, 0, nullptr));
    handle.postError(SQL_ERROR, u"HY000", JString(u"x"), 0);
    EXPECT_EQ(SQL_ERROR, handle.sqlGetDiagField(1, 13, &value, 0, nullptr));
    EXPECT_EQ(1u, handle.records().size());
}

TEST_F(DiagnosticsTest, ClearErrorsEndsTheInfoOfTheLastCall)
{
    handle.addWarning(diag::StringTruncated);
    // A pending warning turns returnSuccess into SQL_SUCCESS_WITH_INFO until clearErrors removes
    // it.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, handle.returnSuccess());
    handle.clearErrors();
    EXPECT_EQ(SQL_SUCCESS, handle.returnSuccess());
    EXPECT_TRUE(handle.records().empty());
}

TEST_F(DiagnosticsTest, OverlongStateIsCutInTheRecordAndToFiveInTheBuffer)
{
    std::u16string state(200, u'S');
    handle.postError(SQL_ERROR, state.c_str(), JString(u"x"), 0);
    // A 200-character state is stored cut to 126 characters. The buffer receives only the first
    // five plus a terminator.
    EXPECT_EQ(126, handle.records()[0].sqlState.length());
    SQLWCHAR buffer[6];
    handle.sqlGetDiagRec(SQL_HANDLE_ENV, 1, buffer, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ("SSSSS", narrow(buffer));
}

// The funnel: what a handle method throws becomes a record and SQL_ERROR.
TEST_F(DiagnosticsTest, FunnelTurnsEveryFailureIntoOneRecord)
{
    // Each case pairs a thrown value with the state expected: OdbcError keeps its own state,
    // std::bad_alloc gives HY001, and a C string or an int gives HY000.
    struct {
        std::function<void()> fail;
        const char *state;
    } cases[] = {
        {[] { throw OdbcError(diag::InvalidStringLength); }, "HY090"},
        {[] { throw std::bad_alloc(); }, "HY001"},
        {[] { throw "AttachCurrentThread failed"; }, "HY000"},
        {[] { throw 42; }, "HY000"},
    };
    for (auto &c : cases) {
        SQLRETURN code = handle.run([&]() -> SQLRETURN {
            c.fail();
            return SQL_SUCCESS;
        });
        EXPECT_EQ(SQL_ERROR, code);
        // Each run starts without the previous case's record, so exactly one record is expected
        // every time.
        ASSERT_EQ(1u, handle.records().size());
        EXPECT_EQ(c.state, narrow(handle.records()[0].sqlState.getString()));
    }
    // A thrown C string's text appears in the record's message.
    handle.run([&]() -> SQLRETURN { throw "JNI_GetCreatedJavaVMs failed"; });
    EXPECT_NE(std::string::npos, narrow(handle.records()[0].message.getString())
                                     .find("JNI_GetCreatedJavaVMs failed"));
}

TEST_F(DiagnosticsTest, AllocHandleOnAHandleWithoutChildren)
{
    SQLHANDLE out = &handle;
    // A handle type without children answers SQL_ERROR, sets the output handle to null and records
    // HY092.
    EXPECT_EQ(SQL_ERROR, handle.allocHandle(SQL_HANDLE_STMT, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ("HY092", narrow(handle.records()[0].sqlState.getString()));
}

// --- the ODBC-defined states -------------------------------------------------

std::vector<std::string> bucket(int index)
{
    std::vector<std::string> states;
    // Follows nextInBucket from the bucket head until null, collecting each state.
    for (auto *entry = sqlStateBucket(index); entry; entry = entry->nextInBucket)
        states.push_back(narrow(entry->state));
    return states;
}

TEST(SqlStateTable, BucketsHoldTheirStatesInReverseTableOrder)
{
    EXPECT_EQ(std::vector<std::string>{"42S21"}, bucket(22));
    // Bucket 5 lists IM001 before 07S01, so later table entries sit at the front.
    EXPECT_EQ((std::vector<std::string>{"IM001", "07S01"}), bucket(5));
    EXPECT_EQ(std::vector<std::string>{"01S00"}, bucket(98));
}

struct OriginCase {
    const char16_t *state;
    const char *classOrigin;
    const char *subclassOrigin;
};

class DiagOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(DiagOrigin, ClassAndSubclassOrigin)
{
    Handle handle;
    handle.postError(SQL_ERROR, GetParam().state, JString(u"x"), 0);
    SQLWCHAR text[16];
    // The buffer length is in bytes: 32 here, which is 16 SQLWCHARs.
    handle.sqlGetDiagField(1, SQL_DIAG_CLASS_ORIGIN, text, sizeof text, nullptr);
    EXPECT_EQ(GetParam().classOrigin, narrow(text));
    handle.sqlGetDiagField(1, SQL_DIAG_SUBCLASS_ORIGIN, text, sizeof text, nullptr);
    EXPECT_EQ(GetParam().subclassOrigin, narrow(text));
}

// Per these cases, IM states have class origin ODBC 3.0 and the others ISO 9075. The ODBC-defined
// states listed (IM001, HY097, 01S00, 07S01) have subclass ODBC 3.0, while IM999 falls back to ISO
// 9075.
INSTANTIATE_TEST_SUITE_P(States, DiagOrigin,
                         ::testing::Values(OriginCase{u"IM001", "ODBC 3.0", "ODBC 3.0"},
                                           OriginCase{u"HY000", "ISO 9075", "ISO 9075"},
                                           OriginCase{u"HY096", "ISO 9075", "ISO 9075"},
                                           OriginCase{u"HY097", "ISO 9075", "ODBC 3.0"},
                                           OriginCase{u"01S00", "ISO 9075", "ODBC 3.0"},
                                           OriginCase{u"07S01", "ISO 9075", "ODBC 3.0"},
                                           OriginCase{u"IM999", "ODBC 3.0", "ISO 9075"}));

}  // namespace
