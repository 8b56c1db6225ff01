// Parameter values as the application hands them over: wide text that is no
// UTF-16, sequences of pieces of data at execution, an input's length
// against its buffer length, and the status and processed count of a single
// parameter set; through the driver's exports.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ConnectedStatement.h"
#include "PutDataCheck.h"

namespace {

class ParameterValueTest : public ConnectedStatement {
protected:
    void SetUp() override
    {
        ConnectedStatement::SetUp();
        exec("drop table if exists param_value");
        ASSERT_EQ(SQL_SUCCESS, exec("create table param_value (id integer primary key, t varchar)"));
    }
    void TearDown() override
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        exec("drop table param_value");
        ConnectedStatement::TearDown();
    }

    void prepareInsert()
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        WideArg text("insert into param_value values (?, ?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, text.get(), SQL_NTS));
    }
    // The rows stored, id and text, as UTF-16.
    std::vector<std::pair<int, std::u16string>> rows()
    {
        std::vector<std::pair<int, std::u16string>> out;
        SQLHSTMT other = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other);
        WideArg text("select id, t from param_value order by id");
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirectW(other, text.get(), SQL_NTS));
        SQLINTEGER id = 0;
        SQLWCHAR value[128];
        SQLLEN length = 0;
        SQLBindCol(other, 1, SQL_C_SLONG, &id, 0, nullptr);
        SQLBindCol(other, 2, SQL_C_WCHAR, value, sizeof value, &length);
        while (SQLFetch(other) == SQL_SUCCESS)
            out.emplace_back(id, std::u16string(reinterpret_cast<const char16_t *>(value),
                                                length < 0 ? 0 : (std::size_t)length / 2));
        SQLFreeHandle(SQL_HANDLE_STMT, other);
        return out;
    }
};

std::string bytesOf(const std::u16string &text)
{
    return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

// Cuts of a value's bytes into pieces for SQLPutData: at every multiple of
// the sizes, taken in turn ({3, 5}: 3, 8, 11, 16, ...), or (no sizes)
// inside each unit of every surrogate pair.
std::vector<std::string> cutIntoPieces(const std::string &bytes, std::vector<std::size_t> sizes)
{
    std::vector<std::size_t> cuts;
    if (sizes.empty()) {
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            unsigned high = (unsigned char)bytes[at] | (unsigned char)bytes[at + 1] << 8;
            if (high >= 0xD800 && high <= 0xDBFF)
                cuts.insert(cuts.end(), {at + 1, at + 3});
        }
    } else {
        for (std::size_t at = 0, i = 0; (at += sizes[i++ % sizes.size()]) < bytes.size();)
            cuts.push_back(at);
    }
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        pieces.push_back(bytes.substr(from, std::min(cut, bytes.size()) - from));
        from = std::min(cut, bytes.size());
    }
    pieces.push_back(bytes.substr(from));
    return pieces;
}

// Wide text that is no UTF-16 is refused with 22021 naming the parameter
// and nothing of its set is stored: a surrogate without its pair, which the
// database's UTF-8 held as a '?' ever after, and half a unit at the end of
// an odd number of bytes, which was dropped. SQLPutData's pieces are one
// stream of bytes, judged once whole: a piece may end inside a unit or
// between the two units of a pair, and the value is stored exactly.
TEST_F(ParameterValueTest, WideTextThatIsNoUtf16IsRefused)
{
    auto unpaired = [](int at) {
        return "character " + std::to_string(at) + " is a surrogate without its pair";
    };
    auto odd = [](int bytes) {
        return "half a character is left: an odd number of bytes, " + std::to_string(bytes);
    };
    struct Kind {
        const char *name;
        std::string bytes;
        std::string refusal;  // the message's reason, empty where the text is stored
    } const kinds[] = {
        {"Plain", bytesOf(u"abcd"), ""},
        {"Pair", bytesOf(u"a\U0001F600z"), ""},
        {"TextAroundAPair", bytesOf(u"ab\U0001F600z"), ""},
        {"PairsOnly", bytesOf(u"\U0001F600\U0001D11E"), ""},
        {"LoneHigh", bytesOf(u"a\xD800z"), unpaired(1)},
        {"LoneLow", bytesOf(u"a\xDC00z"), unpaired(1)},
        {"Reversed", bytesOf(u"ab\xDC00\xD800z"), unpaired(2)},
        {"HighAtTheEnd", bytesOf(u"abc\xD83D"), unpaired(3)},
        {"LowAtTheStart", bytesOf(u"\xDE00" u"abc"), unpaired(0)},
        {"PairThenLone", bytesOf(u"\U0001F600\xDE00"), unpaired(2)},
        {"OddTotal", bytesOf(u"ab\U0001F600") + "c", odd(9)},
        {"OneByte", "a", odd(1)},
    };
    struct Cut {
        const char *name;
        std::vector<std::size_t> sizes;  // none: inside each unit of every pair
    } const cuts[] = {
        {"Units", {2}}, {"ThreeAndFive", {3, 5}}, {"Fives", {5}},
        {"Bytes", {1}}, {"InsideEachUnitOfAPair", {}},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        bool refused = !kind.refusal.empty();
        std::u16string stored(reinterpret_cast<const char16_t *>(kind.bytes.data()),
                              kind.bytes.size() / 2);
        auto expectRefusal = [&](SQLRETURN rc, SQLRETURN whenRefused) {
            std::string message = firstMessage(SQL_HANDLE_STMT, stmt);
            if (!refused) {
                EXPECT_EQ(SQL_SUCCESS, rc) << message;
                return;
            }
            EXPECT_EQ(whenRefused, rc);
            EXPECT_EQ("22021 Character not in repertoire: parameter 2 is not UTF-16 text (" +
                          kind.refusal + ")",
                      message);
        };
        ASSERT_EQ(SQL_SUCCESS, exec("delete from param_value"));
        std::vector<std::pair<int, std::u16string>> expected;
        std::string value = kind.bytes;

        // Bound whole.
        prepareInsert();
        SQLINTEGER id = 1;
        SQLLEN length = (SQLLEN)value.size();
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, &value[0],
                         (SQLLEN)value.size(), &length);
        expectRefusal(SQLExecute(stmt), SQL_ERROR);
        if (!refused)
            expected.emplace_back(id, stored);

        // In pieces, every cut a run; the last in a parameter array of one
        // set, whose status tells the refusal.
        SQLUSMALLINT status = 99;
        SQLULEN processed = 0;
        for (const Cut &cut : cuts) {
            SCOPED_TRACE(cut.name);
            bool oneSetArray = &cut == &cuts[std::size(cuts) - 1];
            if (oneSetArray) {
                SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, &status, 0);
                SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
            }
            ++id;
            length = SQL_LEN_DATA_AT_EXEC(0);
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
            SQLPOINTER asked = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked));
            for (std::string &piece : cutIntoPieces(value, cut.sizes))
                ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, &piece[0], (SQLLEN)piece.size()))
                    << firstMessage(SQL_HANDLE_STMT, stmt);
            expectRefusal(SQLParamData(stmt, &asked), SQL_ERROR);
            if (!refused)
                expected.emplace_back(id, stored);
        }
        EXPECT_EQ(1u, processed);
        EXPECT_EQ(refused ? SQL_PARAM_ERROR : SQL_PARAM_SUCCESS, status);

        // The middle set of an array: only it is refused.
        prepareInsert();
        SQLINTEGER ids[3] = {id + 1, id + 2, id + 3};
        SQLWCHAR texts[3][16] = {};
        std::u16string around[2] = {u"before", u"after"};
        std::memcpy(texts[0], around[0].data(), around[0].size() * 2);
        std::memcpy(texts[1], value.data(), value.size());
        std::memcpy(texts[2], around[1].data(), around[1].size() * 2);
        SQLLEN lengths[3] = {SQL_NTS, (SQLLEN)value.size(), SQL_NTS};
        SQLUSMALLINT statuses[3] = {99, 99, 99};
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 15, 0, texts,
                         sizeof texts[0], lengths);
        expectRefusal(SQLExecute(stmt), SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(3u, processed);
        SQLUSMALLINT middle = refused ? SQL_PARAM_ERROR : SQL_PARAM_SUCCESS;
        EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_PARAM_SUCCESS, middle, SQL_PARAM_SUCCESS}),
                  std::vector<SQLUSMALLINT>(statuses, statuses + 3));
        if (refused) {
            SQLLEN row = 0;
            SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            EXPECT_EQ(2, row);
        }
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);

        expected.emplace_back(ids[0], around[0]);
        if (!refused)
            expected.emplace_back(ids[1], stored);
        expected.emplace_back(ids[2], around[1]);
        EXPECT_EQ(expected, rows());
    }
}

// Data at execution: empty pieces, NULL among pieces, a number or a date in
// pieces or from a null pointer, as ODBC answers them.
TEST_F(ParameterValueTest, SequencesOfPiecesAreAnsweredAsOdbcSays)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    checkPutDataSequences(dbc, "param_pieces", false);
}

// An input's length is its length word's (or its terminator's with
// SQL_NTS): the buffer length only steps from one element of an array to
// the next. A buffer length below the value's length cut it short, and cut
// inside a character a valid text was refused.
TEST_F(ParameterValueTest, AnInputIsAsLongAsItsLengthSays)
{
    struct Case {
        const char *name;
        SQLSMALLINT cType;
        SQLLEN bufferLength;  // in units of the C type: bytes, or UTF-16 characters
    } const cases[] = {
        {"NarrowBelowInsideACharacter", SQL_C_CHAR, 2},
        {"NarrowBelow", SQL_C_CHAR, 3},
        {"NarrowEqual", SQL_C_CHAR, 6},
        {"NarrowAbove", SQL_C_CHAR, 40},
        {"WideBelow", SQL_C_WCHAR, 2},
        {"WideEqual", SQL_C_WCHAR, 5},
        {"WideAbove", SQL_C_WCHAR, 40},
    };
    const std::u16string word = u"h\u00e9llo";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool wide = c.cType == SQL_C_WCHAR;
        std::size_t unit = wide ? 2 : 1;
        ASSERT_EQ(SQL_SUCCESS, exec("delete from param_value"));

        // A single value: the buffer holds it whole, whatever its stated length.
        std::string value = wide ? bytesOf(word) : std::string("h\xc3\xa9llo");
        std::string buffer = value + std::string(8, '\0');
        prepareInsert();
        SQLINTEGER id = 1;
        SQLLEN length = (SQLLEN)value.size();
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, c.cType, SQL_VARCHAR, 5, 0, &buffer[0],
                         c.bufferLength * (SQLLEN)unit, &length);
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);

        // An array whose stride is the buffer length: each value is as
        // long as its length word, also where it reaches into the next
        // element.
        std::u16string letters;
        for (int i = 0; i < 3; ++i)
            letters += u"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string all = wide ? bytesOf(letters) : std::string(letters.begin(), letters.end());
        all += std::string(200, '\0');
        SQLLEN stride = c.bufferLength * (SQLLEN)unit;
        SQLINTEGER ids[3] = {2, 3, 4};
        SQLLEN lengths[3] = {4 * (SQLLEN)unit, 5 * (SQLLEN)unit, 6 * (SQLLEN)unit};
        SQLUSMALLINT status[3] = {99, 99, 99};
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, c.cType, SQL_VARCHAR, 6, 0, &all[0], stride,
                         lengths);
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);

        std::vector<std::pair<int, std::u16string>> expected{{1, word}};
        for (int i = 0; i < 3; ++i)
            expected.emplace_back(ids[i], letters.substr((std::size_t)(i * c.bufferLength),
                                                         (std::size_t)(lengths[i] / (SQLLEN)unit)));
        EXPECT_EQ(expected, rows());
    }
}

// A single parameter set reports in the status array and the processed
// count as each set of an array does.
TEST_F(ParameterValueTest, ASingleSetWritesItsStatusAndProcessedCount)
{
    struct Case {
        const char *name;
        SQLINTEGER id;  // 1 is taken once the first case ran: the key refuses it
        bool statusArray;
        SQLRETURN answer;
        SQLUSMALLINT status;
    } const cases[] = {
        {"Valid", 1, true, SQL_SUCCESS, SQL_PARAM_SUCCESS},
        {"Refused", 1, true, SQL_ERROR, SQL_PARAM_ERROR},
        {"ValidWithoutStatusArray", 2, false, SQL_SUCCESS, 0},
        {"RefusedWithoutStatusArray", 2, false, SQL_ERROR, 0},
    };
    prepareInsert();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLINTEGER id = c.id;
        char text[] = "x";
        SQLLEN length = SQL_NTS;
        SQLUSMALLINT status = 99;
        SQLULEN processed = 99;
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, c.statusArray ? &status : nullptr, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, text, 2, &length);
        EXPECT_EQ(c.answer, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(1u, processed);
        EXPECT_EQ(c.statusArray ? c.status : 99, status);
    }
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
}

}  // namespace
