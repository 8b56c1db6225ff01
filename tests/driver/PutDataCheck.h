// Values of data at execution sent as sequences of SQLPutData pieces, with
// the answers ODBC gives them: an empty piece (a null pointer, length 0) of
// text adds nothing; no piece goes before or after SQL_NULL_DATA (HY020); a
// number or a date comes in one piece (HY019), never from a null pointer
// (HY009). A refused piece ends the execution and nothing of its set is
// stored; the statement then runs again. Used on the driver's own exports
// and through unixODBC, which refuses some pieces itself and goes on with
// the execution.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <optional>
#include <string>
#include <vector>

#include "CheckStatement.h"
#include "TestText.h"

namespace pieces {

struct Piece {
    std::optional<std::string> bytes;  // none: a null pointer
    SQLLEN length;
};

inline Piece text(const std::string &bytes) { return {bytes, (SQLLEN)bytes.size()}; }
inline Piece wide(const std::u16string &units)
{
    return text(std::string(reinterpret_cast<const char *>(units.data()), units.size() * 2));
}
template <class T>
Piece fixed(const T &value, SQLLEN length = sizeof(T))
{
    return {std::string(reinterpret_cast<const char *>(&value), sizeof value), length};
}
const Piece empty{std::nullopt, 0};
const Piece null{std::nullopt, SQL_NULL_DATA};

struct Sequence {
    std::string name;
    SQLSMALLINT cType;
    const char *column;  // of the table: v VARCHAR(100), n INT, ts TIMESTAMP
    std::vector<Piece> pieces;
    std::optional<std::string> stored;  // the column as text; none: NULL
    int refusedAt = -1;                 // the piece refused, when one is
    const char *state = "";             // its SQLSTATE
    // Where unixODBC refuses the piece itself: its SQLSTATE, and what the
    // execution it goes on with stores.
    const char *managerState = "";
    std::optional<std::string> managerStored;
};

inline std::vector<Sequence> sequences()
{
    const SQLINTEGER twelve = 12, thirtyFour = 34;
    const SQL_TIMESTAMP_STRUCT noon{2026, 12, 15, 12, 0, 0, 0};
    const std::string noonText = "2026-12-15 12:00:00";
    std::vector<Sequence> out;
    for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
        bool isWide = cType == SQL_C_WCHAR;
        Piece ab = isWide ? wide(u"ab") : text("ab");
        Piece cd = isWide ? wide(u"cd") : text("cd");
        const char *kind = isWide ? "Wide" : "Narrow";
        auto add = [&](const char *name, std::vector<Piece> pieces,
                       std::optional<std::string> stored, int refusedAt = -1,
                       const char *state = "", const char *managerState = "",
                       std::optional<std::string> managerStored = std::nullopt) {
            out.push_back({kind + std::string(name), cType, "v", std::move(pieces),
                           std::move(stored), refusedAt, state, managerState, managerStored});
        };
        add("EmptyPieceFirst", {empty, ab}, "ab");
        add("EmptyPieceLast", {ab, empty}, "ab");
        add("EmptyPieceAlone", {empty}, "");
        add("NullAlone", {null}, std::nullopt);
        add("NullThenText", {null, ab}, std::nullopt, 1, "HY020");
        add("TextThenNull", {ab, null}, std::nullopt, 1, "HY020", "HY011", "ab");
        add("NullThenEmptyPiece", {null, empty}, std::nullopt, 1, "HY020");
        add("EmptyPieceThenNull", {empty, null}, std::nullopt, 1, "HY020", "HY011", "");
        add("NullPointerWithALength", {ab, {std::nullopt, 5}, cd}, std::nullopt, 1, "HY009",
            "HY009", "abcd");
    }
    // A character cut between two pieces waits through an empty piece.
    out.push_back({"NarrowEmptyPieceInsideACharacter", SQL_C_CHAR, "v",
                   {text("a\xc3"), empty, text("\xa9")}, "a\xc3\xa9"});
    std::string pair = wide(u"a\U0001F600").bytes.value();
    out.push_back({"WideEmptyPieceInsideAUnit", SQL_C_WCHAR, "v",
                   {text(pair.substr(0, 3)), empty, text(pair.substr(3))}, "a\xf0\x9f\x98\x80"});
    std::vector<Sequence> fixedTypes = {
        {"IntegerOnePiece", SQL_C_SLONG, "n", {fixed(twelve)}, "12"},
        {"IntegerLengthIsNotRead", SQL_C_SLONG, "n", {fixed(twelve, 0)}, "12"},
        {"IntegerNull", SQL_C_SLONG, "n", {null}, std::nullopt},
        {"IntegerTwoPieces", SQL_C_SLONG, "n", {fixed(twelve), fixed(thirtyFour)}, std::nullopt,
         1, "HY019"},
        {"IntegerNullPointer", SQL_C_SLONG, "n", {empty}, std::nullopt, 0, "HY009"},
        {"IntegerNullThenPiece", SQL_C_SLONG, "n", {null, fixed(twelve)}, std::nullopt, 1,
         "HY020"},
        {"TimestampOnePiece", SQL_C_TYPE_TIMESTAMP, "ts", {fixed(noon)}, noonText},
        {"TimestampTwoPieces", SQL_C_TYPE_TIMESTAMP, "ts", {fixed(noon), fixed(noon)},
         std::nullopt, 1, "HY019"},
        {"TimestampNullPointer", SQL_C_TYPE_TIMESTAMP, "ts", {empty}, std::nullopt, 0, "HY009"},
    };
    out.insert(out.end(), fixedTypes.begin(), fixedTypes.end());
    return out;
}

}  // namespace pieces

// Runs every sequence on a statement of the connection, in a table of the
// given name that the check makes and drops. Narrow text is UTF-8: the
// caller sets a UTF-8 locale.
inline void checkPutDataSequences(SQLHDBC dbc, const std::string &table, bool throughDriverManager)
{
    using namespace pieces;
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    ASSERT_EQ(SQL_SUCCESS,
              stmt.makeTable(table, "id integer, v varchar(100), n integer, ts timestamp"));
    std::vector<Sequence> all = sequences();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Sequence &s = all[i];
        SCOPED_TRACE(s.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        WideArg insert("insert into " + table + " (id, " + s.column + ") values (?, ?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
        SQLINTEGER id = (SQLINTEGER)i;
        SQLLEN atExecution = SQL_DATA_AT_EXEC;
        struct Column {
            SQLSMALLINT type;
            SQLULEN size;
        } column = *s.column == 'n'   ? Column{SQL_INTEGER, 10}
                   : *s.column == 't' ? Column{SQL_TYPE_TIMESTAMP, 19}
                                      : Column{SQL_VARCHAR, 100};
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, s.cType, column.type, column.size, 0,
                         (SQLPOINTER)&s, 0, &atExecution);
        auto startExecution = [&] {
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt)) << stmt.firstState(true);
            SQLPOINTER asked = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked)) << stmt.firstState(true);
            EXPECT_EQ((SQLPOINTER)&s, asked);
        };
        bool managerRefuses = throughDriverManager && *s.managerState;
        ASSERT_NO_FATAL_FAILURE(startExecution());
        for (int k = 0; k < (int)s.pieces.size(); ++k) {
            std::string bytes = s.pieces[k].bytes.value_or("");
            SQLPOINTER data = s.pieces[k].bytes ? (SQLPOINTER)&bytes[0] : nullptr;
            SQLRETURN answer = SQLPutData(stmt, data, s.pieces[k].length);
            if (k != s.refusedAt) {
                ASSERT_EQ(SQL_SUCCESS, answer) << "piece " << k << ": " << stmt.firstState(true);
                continue;
            }
            EXPECT_EQ(SQL_ERROR, answer) << "piece " << k;
            EXPECT_EQ(managerRefuses ? s.managerState : s.state, stmt.firstState());
            // unixODBC's refusal leaves the execution going: the
            // application may put further pieces.
            if (!managerRefuses)
                break;
        }
        SQLPOINTER asked = nullptr;
        if (s.refusedAt < 0 || managerRefuses) {
            // unixODBC keeps the execution it refused a piece of: the
            // pieces the driver took are sent.
            EXPECT_EQ(SQL_SUCCESS, SQLParamData(stmt, &asked)) << stmt.firstState(true);
        } else {
            // The execution has ended: nothing of the set is sent, and the
            // statement runs again, here with NULL.
            EXPECT_EQ(SQL_ERROR, SQLParamData(stmt, &asked));
            EXPECT_EQ("HY010", stmt.firstState());
            ASSERT_NO_FATAL_FAILURE(startExecution());
            ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, nullptr, SQL_NULL_DATA)) << stmt.firstState(true);
            EXPECT_EQ(SQL_SUCCESS, SQLParamData(stmt, &asked)) << stmt.firstState(true);
        }

        // One row for the sequence, the run after a refusal's.
        ASSERT_EQ(SQL_SUCCESS, stmt.exec("select count(*), cast(max(" + std::string(s.column) +
                                    ") as varchar(100)) from " + table +
                                    " where id = " + std::to_string(i)));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLINTEGER rows = 0;
        char value[256] = {0};
        SQLLEN length = 0;
        SQLGetData(stmt, 1, SQL_C_SLONG, &rows, 0, nullptr);
        SQLGetData(stmt, 2, SQL_C_CHAR, value, sizeof value, &length);
        EXPECT_EQ(1, rows);
        std::optional<std::string> stored;
        if (length != SQL_NULL_DATA)
            stored = std::string(value, (std::size_t)length);
        EXPECT_EQ(managerRefuses ? s.managerStored : s.stored, stored);
    }
    stmt.exec("drop table " + table);
}
