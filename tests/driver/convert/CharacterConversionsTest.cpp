// Character data: result values into SQL_C_WCHAR and SQL_C_CHAR buffers,
// piece by piece through SQLGetData, and character parameters into text.
#include <clocale>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionTestSupport.h"
#include "platform/CodePage.h"

using namespace convtest;

namespace {

// Hex of the UTF-16 code units as little-endian bytes, low byte first: u"a" gives "6100", and a
// requested terminator adds "0000". This is the byte order the expected buffer hex in the tables
// uses.
std::string wideHex(const std::u16string &text, bool terminated)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char16_t c : text) {
        // The low byte's two digits go first, then the high byte's, so 0x20AC becomes "ac20".
        out += digits[(c >> 4) & 15];
        out += digits[c & 15];
        out += digits[(c >> 12) & 15];
        out += digits[(c >> 8) & 15];
    }
    if (terminated)
        out += "0000";
    return out;
}

// Hex of each byte as two digits, with "00" for a terminator when asked: "abc" gives "616263".
std::string narrowHex(const std::string &text, bool terminated)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // unsigned char keeps bytes above 0x7F from going negative, so c >> 4 stays within the sixteen
    // digits.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    if (terminated)
        out += "00";
    return out;
}

// One row of the column table. bufferLength is the octet length the conversion is told, and
// capacity is how many buffer bytes are compared as hex. A nullptr text is a SQL NULL value, which
// the Null cases expect as SQL_NULL_DATA. In bytes, "ee" marks a byte the conversion left as it
// was, and indicator counts bytes.
struct ColumnCase {
    const char *name;
    SQLSMALLINT cType;
    const char16_t *text;
    SQLLEN bufferLength;
    size_t capacity;
    std::string bytes;
    SQLLEN indicator;
    SQLRETURN answer;
    const char *states;
};

// Lets gtest print a case by its name in failure messages.
std::ostream &operator<<(std::ostream &out, const ColumnCase &c) { return out << c.name; }

class CharacterColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(CharacterColumn, Converts)
{
    const ColumnCase &c = GetParam();
    Bench bench;
    bench.context.inTransfer = true;  // bound-column delivery
    // The base column name is given because a cut value's message names its column, as
    // NamesTheColumn checks.
    bench.implementation.baseColumnName = u"NAME";
    // capacity goes into the first and last size arguments and bufferLength into the middle one,
    // so a case can tell the conversion less room than the buffer has. WideZeroLength claims 0
    // bytes of a 4-byte buffer and expects all four left as "ee"; WideNegativeLength does the same
    // with -1.
    ColumnOutcome out = convertColumn(bench, c.text, SQL_VARCHAR, c.cType, c.capacity,
                                      c.bufferLength, c.capacity);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.bytes, out.bytes);
    EXPECT_EQ(c.indicator, out.indicator);
    // states is "" when nothing was recorded and "01004" for a cut value.
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// Worked numbers: in WideCut, 20 bytes hold 10 units, so 9 characters and the terminator, while
// the indicator stays 20, the whole value in bytes. In WideFillsBufferThroughSurrogatePair the
// value is four units (a, D83D, DE00, b), 8 bytes; 6 bytes take a, the high surrogate ("3dd8") and
// the terminator. NarrowEmptyZeroLength warns even for an empty value, since no terminator fits.
const ColumnCase characterColumnCases[] = {
    {"WideWhole", SQL_C_WCHAR, u"abcdefghij", 22, 22, wideHex(u"abcdefghij", true), 20,
     SQL_SUCCESS, ""},
    {"WideCut", SQL_C_WCHAR, u"abcdefghij", 20, 20, wideHex(u"abcdefghi", true), 20,
     SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideEmpty", SQL_C_WCHAR, u"", 4, 4, "0000eeee", 0, SQL_SUCCESS, ""},
    // A buffer without room for the terminator holds none of the value.
    {"WideZeroLength", SQL_C_WCHAR, u"abc", 0, 4, "eeeeeeee", 6, SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideNegativeLength", SQL_C_WCHAR, u"abc", -1, 4, "eeeeeeee", 6, SQL_SUCCESS_WITH_INFO,
     "01004"},
    {"WideEmptyInOneByte", SQL_C_WCHAR, u"", 1, 1, "ee", 0, SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideRoomForTerminatorOnly", SQL_C_WCHAR, u"abc", 3, 3, "0000ee", 6,
     SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideOneByte", SQL_C_WCHAR, u"abc", 1, 1, "ee", 6, SQL_SUCCESS_WITH_INFO, "01004"},
    // A cut value fills the buffer, even between the two halves of a pair:
    // piecewise readers take the buffer as full.
    {"WideFillsBufferThroughSurrogatePair", SQL_C_WCHAR, u"a\U0001F600b", 6, 6,
     "61003dd80000", 8, SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideNull", SQL_C_WCHAR, nullptr, 8, 8, "eeeeeeeeeeeeeeee", SQL_NULL_DATA, SQL_SUCCESS, ""},
    {"NarrowWhole", SQL_C_CHAR, u"abcdefghij", 11, 11, narrowHex("abcdefghij", true), 10,
     SQL_SUCCESS, ""},
    {"NarrowCut", SQL_C_CHAR, u"abcdefghij", 10, 10, narrowHex("abcdefghi", true), 10,
     SQL_SUCCESS_WITH_INFO, "01004"},
    {"NarrowEmptyTerminated", SQL_C_CHAR, u"", 4, 4, "00eeeeee", 0, SQL_SUCCESS, ""},
    {"NarrowZeroLength", SQL_C_CHAR, u"abc", 0, 2, "eeee", 3, SQL_SUCCESS_WITH_INFO, "01004"},
    {"NarrowEmptyZeroLength", SQL_C_CHAR, u"", 0, 2, "eeee", 0, SQL_SUCCESS_WITH_INFO, "01004"},
    {"NarrowNull", SQL_C_CHAR, nullptr, 4, 4, "eeeeeeee", SQL_NULL_DATA, SQL_SUCCESS, ""},
};

// Each case's name becomes its test name, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, CharacterColumn, ::testing::ValuesIn(characterColumnCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The column name is 200 characters, but the expected message keeps only 98 of them after "Data
// truncated for column ". The assertion also demands that one cut value records exactly one
// message.
TEST(CharacterColumnMessage, NamesTheColumn)
{
    Bench bench;
    bench.implementation.baseColumnName = JString(std::u16string(200, u'x').c_str());
    convertColumn(bench, u"abcdef", SQL_VARCHAR, SQL_C_WCHAR, 4, 4, 4);
    ASSERT_EQ(1u, bench.sink.records().size());
    // narrowText turns the stored message, over its given length, into a std::string for
    // comparison.
    std::string message = narrowText(bench.sink.records()[0].message.getString(),
                                     bench.sink.records()[0].message.length());
    EXPECT_EQ("Data truncated for column " + std::string(98, 'x'), message);
}

// Points the bench's implementation record at `value` and its application
// record at `buffer`, as SQLGetData does.
void aimAt(Bench &bench, std::u16string &value, SQLLEN &length, SQLSMALLINT sqlType,
           SQLSMALLINT cType, void *buffer, SQLLEN size, SQLLEN *indicator)
{
    // The implementation record's length counts characters (UTF-16 units), not bytes. value and
    // length are both reached through pointers, so they must outlive every conversion aimed at
    // them.
    length = static_cast<SQLLEN>(value.size());
    bench.implementation.setConciseType(sqlType);
    // &value[0] is valid even on an empty string, where it is the terminator; EmptyValueThenNoData
    // relies on that.
    bench.implementation.dataPtr = &value[0];
    bench.implementation.indicatorPtr = &length;
    DescRecord &app = bench.application;
    app.conciseType = cType;
    // size is the buffer's bytes as sizeof gives them; char16_t buffer[5] gives 10.
    app.octetLength = static_cast<SQLLEN>(size);
    app.dataPtr = buffer;
    app.indicatorPtr = indicator;
}

// Date and timestamp columns reach character buffers in ODBC's text form,
// which their column size holds, not as the client's escape literal.
TEST(DateTimeColumnAsText, OdbcTextForm)
{
    struct Case {
        const char *name;
        SQLSMALLINT sqlType;
        SQLSMALLINT cType;
        const char16_t *text;
        SQLLEN bufferLength;
        const char16_t *expected;
        SQLLEN indicator;  // in characters
        SQLRETURN answer;
        const char *states;
    } cases[] = {
        {"Date", SQL_TYPE_DATE, SQL_C_CHAR, u"{d '2024-02-29'}", 11, u"2024-02-29", 10,
         SQL_SUCCESS, ""},
        {"DateWide", SQL_TYPE_DATE, SQL_C_WCHAR, u"{d '2024-02-29'}", 22, u"2024-02-29", 10,
         SQL_SUCCESS, ""},
        {"TimestampFractionWithoutTrailingZeros", SQL_TYPE_TIMESTAMP, SQL_C_CHAR,
         u"{ts '2024-02-29 13:45:30.125000000'}", 24, u"2024-02-29 13:45:30.125", 23, SQL_SUCCESS,
         ""},
        {"TimestampWholeSeconds", SQL_TYPE_TIMESTAMP, SQL_C_WCHAR, u"{ts '2024-01-15 08:30:00'}",
         40, u"2024-01-15 08:30:00", 19, SQL_SUCCESS, ""},
        {"TimestampBillionth", SQL_TYPE_TIMESTAMP, SQL_C_CHAR,
         u"{ts '0099-03-04 05:06:07.000000001'}", 40, u"0099-03-04 05:06:07.000000001", 29,
         SQL_SUCCESS, ""},
        {"TimestampShortFraction", SQL_TYPE_TIMESTAMP, SQL_C_CHAR, u"{ts '2024-02-29 13:45:30.50'}",
         40, u"2024-02-29 13:45:30.5", 21, SQL_SUCCESS, ""},
        {"DateOfATimestampColumn", SQL_TYPE_TIMESTAMP, SQL_C_CHAR, u"{d '2024-02-29'}", 40,
         u"2024-02-29", 10, SQL_SUCCESS, ""},
        // Another layout of the literal is read and written in the text form.
        {"OtherLayout", SQL_TYPE_TIMESTAMP, SQL_C_WCHAR, u" { TS '2024-2-9 3:05:07.250' } ", 60,
         u"2024-02-09 03:05:07.25", 22, SQL_SUCCESS, ""},
        {"OtherLayoutDate", SQL_TYPE_DATE, SQL_C_CHAR, u"{D '2024-02-29'}", 40, u"2024-02-29",
         10, SQL_SUCCESS, ""},
        {"NoLiteralAsItIs", SQL_TYPE_DATE, SQL_C_CHAR, u"someday", 40, u"someday", 7,
         SQL_SUCCESS, ""},
        {"CutToTheBuffer", SQL_TYPE_TIMESTAMP, SQL_C_CHAR, u"{ts '2024-02-29 13:45:30.125'}", 11,
         u"2024-02-29", 23, SQL_SUCCESS_WITH_INFO, "01004"},
        {"CutWide", SQL_TYPE_DATE, SQL_C_WCHAR, u"{d '2024-02-29'}", 10, u"2024", 10,
         SQL_SUCCESS_WITH_INFO, "01004"},
    };
    // The cases show the text form: ".125000000" loses its trailing zeros, ".50" becomes ".5", and
    // "2024-2-9 3:05:07.250" is padded to two-digit fields. Text that is no literal passes through
    // unchanged.
    for (const Case &c : cases) {
        Bench bench;
        bool wide = c.cType == SQL_C_WCHAR;
        // All three sizes get bufferLength, so the buffer has exactly the room the conversion is
        // told.
        ColumnOutcome out = convertColumn(bench, c.text, c.sqlType, c.cType, c.bufferLength,
                                          c.bufferLength, c.bufferLength);
        // The expected texts are ASCII, so narrowing each unit through std::string's iterator
        // constructor gives their bytes.
        std::u16string expected(c.expected);
        std::string bytes =
            wide ? wideHex(expected, true)
                 : narrowHex(std::string(expected.begin(), expected.end()), true);
        EXPECT_EQ(c.answer, out.answer) << c.name;
        // Only the prefix filled by the expected text and its terminator is compared. In
        // CutToTheBuffer, 11 bytes take "2024-02-29" and a NUL, while the indicator still reports
        // all 23 characters of "2024-02-29 13:45:30.125".
        EXPECT_EQ(bytes, out.bytes.substr(0, bytes.size())) << c.name;
        // In CutWide, 10 bytes hold five units (four characters and the terminator), and the
        // indicator of 10 characters is expected as 20 bytes.
        EXPECT_EQ(c.indicator * (wide ? 2 : 1), out.indicator) << c.name;
        EXPECT_EQ(c.states, out.states) << c.name;
        EXPECT_TRUE(out.intact) << c.name;
    }
}

// SQLGetData hands the text form out in pieces, as any text.
TEST(DateTimeColumnAsText, InPieces)
{
    Bench bench;
    // The literal converts to the 23 characters "2024-02-29 13:45:30.125".
    std::u16string value = u"{ts '2024-02-29 13:45:30.125000000'}";
    SQLLEN length;
    // Eleven bytes take ten characters and the terminator per piece.
    char buffer[11];
    SQLLEN indicator = 0;
    aimAt(bench, value, length, SQL_TYPE_TIMESTAMP, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    DescRecord &app = bench.application;
    // selectConverter picks the function for this implementation/application pair. The test then
    // calls it once per piece, as SQLGetData would.
    Converter converter = selectConverter(bench.implementation, app);
    struct Step {
        SQLRETURN answer;
        std::string text;
        SQLLEN indicator;
    } steps[] = {
        {SQL_SUCCESS_WITH_INFO, "2024-02-29", 23},
        {SQL_SUCCESS_WITH_INFO, " 13:45:30.", 13},
        {SQL_SUCCESS, "125", 3},
        {SQL_NO_DATA, "", 0},
    };
    // Each indicator is the length left from the piece's start: 23, then 23 - 10 = 13, then 3. The
    // call after the last piece answers SQL_NO_DATA with 0.
    for (const Step &step : steps) {
        EXPECT_EQ(step.answer, converter(bench.context, bench.implementation, app));
        // The buffer is not compared after SQL_NO_DATA, since that call hands out no text.
        if (step.answer != SQL_NO_DATA) {
            EXPECT_EQ(step.text, std::string(buffer));
        }
        EXPECT_EQ(step.indicator, indicator);
    }
}

// SQLGetData in a loop with a 10-byte buffer on a 10-character value.
TEST(CharacterPieces, WideValueInPieces)
{
    Bench bench;
    std::u16string value = u"abcdefghij";
    SQLLEN length;
    // Five units are 10 bytes: four characters and the terminator per piece.
    char16_t buffer[5];
    SQLLEN indicator = 0;
    aimAt(bench, value, length, SQL_VARCHAR, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    DescRecord &app = bench.application;
    struct Step {
        SQLRETURN answer;
        std::u16string text;
        SQLLEN indicator;
    } steps[] = {
        {SQL_SUCCESS_WITH_INFO, u"abcd", 20},
        {SQL_SUCCESS_WITH_INFO, u"efgh", 12},
        {SQL_SUCCESS, u"ij", 4},
        {SQL_NO_DATA, u"ij", 0},
        {SQL_NO_DATA, u"ij", 0},  // the value does not start over
    };
    // Indicators are bytes left: 20 for ten characters, 12 after four, 4 after eight. SQL_NO_DATA
    // writes no text, so the buffer still reads "ij".
    for (const Step &step : steps) {
        EXPECT_EQ(step.answer, convStringToString(bench.context, bench.implementation, app));
        EXPECT_EQ(step.text, std::u16string(buffer));
        EXPECT_EQ(step.indicator, indicator);
    }
    // A new row starts at the first character again.
    bench.rowsFetched = 2;
    // This first read on the new row moves the position to 4, which the bound-column reads below
    // start from.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, convStringToString(bench.context, bench.implementation, app));
    EXPECT_EQ(u"abcd", std::u16string(buffer));
    // Bound-column delivery does not move the position.
    bench.context.inTransfer = true;
    // With inTransfer set, the read starts at the kept position 4 and leaves it there, so the next
    // read returns "efgh" again.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, convStringToString(bench.context, bench.implementation, app));
    EXPECT_EQ(u"efgh", std::u16string(buffer));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, convStringToString(bench.context, bench.implementation, app));
    EXPECT_EQ(u"efgh", std::u16string(buffer));
}

TEST(CharacterPieces, NarrowValueInPieces)
{
    Bench bench;
    std::u16string value = u"abcdefg";
    // The length is set by hand to the value's 7 characters, as aimAt would compute it.
    SQLLEN length = 7;
    bench.implementation.type = SQL_VARCHAR;
    bench.implementation.dataPtr = &value[0];
    bench.implementation.indicatorPtr = &length;
    // Four bytes take three characters and a NUL. The indicators count bytes left: 7, 4, 1, then 0
    // at SQL_NO_DATA.
    char buffer[4];
    SQLLEN indicator = 0;
    DescRecord &app = bench.application;
    app.conciseType = SQL_C_CHAR;
    app.octetLength = sizeof buffer;
    app.dataPtr = buffer;
    app.indicatorPtr = &indicator;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, convStringToStringA(bench.context, bench.implementation, app));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(7, indicator);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, convStringToStringA(bench.context, bench.implementation, app));
    EXPECT_STREQ("def", buffer);
    EXPECT_EQ(4, indicator);
    EXPECT_EQ(SQL_SUCCESS, convStringToStringA(bench.context, bench.implementation, app));
    EXPECT_STREQ("g", buffer);
    EXPECT_EQ(1, indicator);
    EXPECT_EQ(SQL_NO_DATA, convStringToStringA(bench.context, bench.implementation, app));
    EXPECT_EQ(0, indicator);
}

// In UTF-8 each piece fills its buffer, through characters of several bytes,
// and the pieces join into the whole text.
TEST(CharacterPieces, NarrowPiecesSplitCharactersOfSeveralBytes)
{
    // The name is copied because the string setlocale returns may be overwritten by the next
    // setlocale call; it is restored at the end.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // The expected bytes are UTF-8, so they hold only under a UTF-8 code set; without that locale
    // the test is skipped.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    Bench bench;
    // In UTF-8 these are characters of 1, 3, 4, 1 and 2 bytes, 11 in all. U+1D11E is two UTF-16
    // units but one 4-byte sequence.
    std::u16string value = u"x\u20ac\U0001D11Ey\u00fc";
    SQLLEN length;
    const std::string whole = "x\xe2\x82\xac\xf0\x9d\x84\x9ey\xc3\xbc";  // 11 bytes
    // Each piece is three bytes plus a NUL, so cuts fall inside characters: the first piece ends
    // two bytes into the euro sign.
    char buffer[4];
    SQLLEN indicator = 0;
    aimAt(bench, value, length, SQL_VARCHAR, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    DescRecord &app = bench.application;
    struct Step {
        SQLRETURN answer;
        std::string bytes;
        SQLLEN indicator;
    } steps[] = {
        {SQL_SUCCESS_WITH_INFO, "x\xe2\x82", 11},
        {SQL_SUCCESS_WITH_INFO, "\xac\xf0\x9d", 8},
        {SQL_SUCCESS_WITH_INFO, "\x84\x9ey", 5},
        {SQL_SUCCESS, "\xc3\xbc", 2},
        {SQL_NO_DATA, "\xc3\xbc", 0},
    };
    std::string joined;
    // indicator is the UTF-8 bytes left from the piece's start: 11, 8, 5, 2, then 0.
    for (const Step &step : steps) {
        EXPECT_EQ(step.answer, convStringToStringA(bench.context, bench.implementation, app));
        EXPECT_EQ(step.bytes, std::string(buffer));
        EXPECT_EQ(step.indicator, indicator);
        if (step.answer != SQL_NO_DATA)
            joined += buffer;
    }
    // Joining the pieces gives back the 11 bytes, so no byte is lost or repeated at a cut.
    EXPECT_EQ(whole, joined);
    std::setlocale(LC_CTYPE, saved.c_str());
}

// SQLGetData converts a narrow value once for all its pieces. Two columns on
// two rows, their values replaced in place between the rows (the same
// characters' address and length, as a statement's buffer gives them):
// every piece comes from the value and the position of its own column and
// row. Narrow pieces hold 3 bytes, wide ones 2 characters; texts in UTF-8.
enum class PieceAct { Read, NextRow, SameRowAgain };

// For a Read step, column picks one of the two source records and cType the buffer's C type. text
// is the expected piece in UTF-8; wide pieces are converted before comparing. The other acts use
// none of these fields.
struct PieceStep {
    PieceAct act;
    int column;
    SQLSMALLINT cType;
    SQLRETURN answer;
    const char *text;
    SQLLEN indicator;
};

struct PieceCase {
    const char *name;
    std::vector<PieceStep> steps;
};

std::ostream &operator<<(std::ostream &out, const PieceCase &c) { return out << c.name; }

// Shorthand for a Read step into a SQL_C_CHAR buffer.
PieceStep narrowPiece(int column, SQLRETURN answer, const char *text, SQLLEN indicator)
{
    return {PieceAct::Read, column, SQL_C_CHAR, answer, text, indicator};
}

// Shorthand for a Read step into a SQL_C_WCHAR buffer.
PieceStep widePiece(int column, SQLRETURN answer, const char *text, SQLLEN indicator)
{
    return {PieceAct::Read, column, SQL_C_WCHAR, answer, text, indicator};
}

// nextRow and sameRowAgain both count one more fetch; only nextRow swaps in the second row's
// values.
const PieceStep nextRow{PieceAct::NextRow, 0, 0, 0, "", 0};
const PieceStep sameRowAgain{PieceAct::SameRowAgain, 0, 0, 0, "", 0};
// cut is the answer for a piece that does not end its value.
constexpr SQLRETURN cut = SQL_SUCCESS_WITH_INFO;

class NarrowPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(NarrowPieces, ComeFromTheirOwnValue)
{
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    // Column 0: 10 bytes in UTF-8 on both rows; column 1: ASCII, then 10 bytes.
    const std::u16string rows[2][2] = {{u"x\u20ac\u00fc\u20acy", u"abcdefg"},
                                       {u"y\u20ac\u00fc\u20acx", u"\u00e4\u20accdefg"}};
    // values holds the live text each source points into, starting as row 0.
    std::u16string values[2] = {rows[0][0], rows[0][1]};
    Bench bench;
    // Each column has its own source record, while both share bench.context and bench.application.
    // Every piece must still follow its own record's value and position.
    DescRecord sources[2];
    SQLLEN lengths[2];
    for (int c = 0; c < 2; ++c) {
        // Lengths are in characters: 5 for column 0 and 7 for column 1, on both rows.
        lengths[c] = (SQLLEN)values[c].size();
        sources[c].implementation = true;
        sources[c].type = SQL_VARCHAR;
        sources[c].dataPtr = &values[c][0];
        sources[c].indicatorPtr = &lengths[c];
    }
    int n = 0;
    for (const PieceStep &step : GetParam().steps) {
        ++n;
        if (step.act != PieceAct::Read) {
            // A row change only raises rowsFetched; the records and their pointers stay as they
            // were.
            ++bench.rowsFetched;
            // Replacing with text of the same length keeps the string's storage, so dataPtr and
            // lengths[c] stay valid. The two rows of one column must therefore keep equal lengths.
            if (step.act == PieceAct::NextRow)
                for (int c = 0; c < 2; ++c)
                    values[c].replace(0, values[c].size(), rows[1][c]);
            continue;
        }
        bool wide = step.cType == SQL_C_WCHAR;
        // Eight zeroed bytes mean either view of the buffer finds a terminator within the array.
        char16_t buffer[4] = {};
        SQLLEN indicator = 0;
        DescRecord &app = bench.application;
        app.conciseType = app.type = step.cType;
        // Six bytes hold two wide characters and a terminator; four bytes hold three narrow bytes
        // and a NUL.
        app.octetLength = wide ? 6 : 4;
        app.dataPtr = buffer;
        app.indicatorPtr = &indicator;
        // The converter is chosen by the step's C type directly, not through selectConverter.
        Converter converter = wide ? convStringToString : convStringToStringA;
        EXPECT_EQ(step.answer, converter(bench.context, sources[step.column], app)) << "step " << n;
        EXPECT_EQ(step.indicator, indicator) << "step " << n;
        if (step.answer != SQL_NO_DATA) {
            // Wide pieces become UTF-8, so both kinds compare against the same text form.
            std::string got = wide ? utf16ToUtf8(std::u16string(buffer))
                                   : std::string(reinterpret_cast<const char *>(buffer));
            EXPECT_EQ(step.text, got) << "step " << n;
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// Literals are split, as in "\x82\xac" "c", so a letter after a hex escape is not read as more hex
// digits. Column 0 on row 0 is x, euro, u-umlaut, euro, y: 1+3+2+3+1 = 10 bytes, read as 10, 7, 4
// and 1 left. Wide reads of column 1 count UTF-16 bytes: seven characters give 14, then 10.
const PieceCase narrowPieceCases[] = {
    {"TwoColumnsAlternately",
     {narrowPiece(0, cut, "x\xe2\x82", 10), narrowPiece(1, cut, "abc", 7),
      narrowPiece(0, cut, "\xac\xc3\xbc", 7), narrowPiece(1, cut, "def", 4),
      narrowPiece(0, cut, "\xe2\x82\xac", 4), narrowPiece(1, SQL_SUCCESS, "g", 1),
      narrowPiece(0, SQL_SUCCESS, "y", 1), narrowPiece(1, SQL_NO_DATA, "", 0),
      narrowPiece(0, SQL_NO_DATA, "", 0)}},
    {"NextRowInTheSameBuffer",
     {narrowPiece(0, cut, "x\xe2\x82", 10), nextRow, narrowPiece(0, cut, "y\xe2\x82", 10),
      narrowPiece(0, cut, "\xac\xc3\xbc", 7)}},
    {"NextRowAsciiThenSeveralBytes",
     {narrowPiece(1, cut, "abc", 7), nextRow, narrowPiece(1, cut, "\xc3\xa4\xe2", 10),
      narrowPiece(1, cut, "\x82\xac" "c", 7)}},
    {"SameRowAgainStartsOver",
     {narrowPiece(0, cut, "x\xe2\x82", 10), narrowPiece(0, cut, "\xac\xc3\xbc", 7),
      sameRowAgain, narrowPiece(0, cut, "x\xe2\x82", 10),
      narrowPiece(0, cut, "\xac\xc3\xbc", 7)}},
    {"AgainAfterNoData",
     {narrowPiece(0, cut, "x\xe2\x82", 10), narrowPiece(0, cut, "\xac\xc3\xbc", 7),
      narrowPiece(0, cut, "\xe2\x82\xac", 4), narrowPiece(0, SQL_SUCCESS, "y", 1),
      narrowPiece(0, SQL_NO_DATA, "", 0), narrowPiece(0, SQL_NO_DATA, "", 0)}},
    {"WidePiecesOfTheOtherColumnBetween",
     {narrowPiece(0, cut, "x\xe2\x82", 10), widePiece(1, cut, "ab", 14),
      narrowPiece(0, cut, "\xac\xc3\xbc", 7), widePiece(1, cut, "cd", 10),
      narrowPiece(0, cut, "\xe2\x82\xac", 4), nextRow, widePiece(1, cut, "\xc3\xa4\xe2\x82\xac", 14),
      narrowPiece(0, cut, "y\xe2\x82", 10)}},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Table, NarrowPieces, ::testing::ValuesIn(narrowPieceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An empty value is handed out once, as an empty string, and the next call
// answers SQL_NO_DATA, as after the last piece of a longer value: a loop that
// reads until SQL_NO_DATA ends. So does every call after that; a new row
// starts over.
TEST(CharacterPieces, EmptyValueThenNoData)
{
    // Both C types run the same checks on an empty value.
    for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
        SCOPED_TRACE(cType == SQL_C_CHAR ? "SQL_C_CHAR" : "SQL_C_WCHAR");
        Bench bench;
        std::u16string value;
        SQLLEN length;
        // One char16_t array serves both types; aimAt is told its 8 bytes.
        char16_t buffer[4];
        SQLLEN indicator = 0;
        aimAt(bench, value, length, SQL_VARCHAR, cType, buffer, sizeof buffer, &indicator);
        Converter converter = selectConverter(bench.implementation, bench.application);
        auto read = [&] {
            // Refilling with 0xEEEE and 12345 before every call shows what that call wrote, not
            // what an earlier one left.
            std::fill(std::begin(buffer), std::end(buffer), u'\xeeee');
            indicator = 12345;
            return converter(bench.context, bench.implementation, bench.application);
        };
        for (int row = 1; row <= 2; ++row) {
            // Setting rowsFetched to the row number makes each pass a fresh row. The SQL_SUCCESS
            // on row 2 shows the empty value is handed out again.
            bench.rowsFetched = (SQLULEN)row;
            EXPECT_EQ(SQL_SUCCESS, read()) << "row " << row;
            EXPECT_EQ(0, indicator);
            // The mask keeps the low 8 bits for SQL_C_CHAR, whose terminator is one byte, and all
            // 16 for SQL_C_WCHAR.
            EXPECT_EQ(0, buffer[0] & (cType == SQL_C_CHAR ? 0xFF : 0xFFFF));
            EXPECT_EQ(SQL_NO_DATA, read()) << "row " << row;
            EXPECT_EQ(0, indicator);
        }
        EXPECT_EQ(SQL_NO_DATA, read()) << "again after SQL_NO_DATA";
    }
}

// A null data pointer still reports the length and keeps the position.
TEST(CharacterPieces, NullBufferReportsLength)
{
    Bench bench;
    std::u16string value = u"abc";
    SQLLEN length = 3, indicator = 0;
    bench.implementation.dataPtr = &value[0];
    bench.implementation.indicatorPtr = &length;
    bench.application.conciseType = SQL_C_WCHAR;
    // A buffer length is given, but no data pointer is set.
    bench.application.octetLength = 100;
    bench.application.indicatorPtr = &indicator;
    EXPECT_EQ(SQL_SUCCESS, convStringToString(bench.context, bench.implementation, bench.application));
    // Six bytes is the value's length for three wide characters.
    EXPECT_EQ(6, indicator);
    // Since the position stays 0, a later read with a real buffer still starts at "a".
    EXPECT_EQ(0, bench.implementation.transferPosition);
}

// --- parameters ------------------------------------------------------------------

struct ParameterCase {
    // sourceLength is the application buffer length passed to the conversion, and room is the
    // target's length, counted in characters as the Wide cases show. text and length are the
    // converted text and its character count. A length of -12345 marks a refused value, where the
    // length is left unwritten.
    const char *name;
    SQLSMALLINT cType;
    std::string bytes;  // the application's buffer
    SQLLEN lengthWord;  // SQL_NTS, a byte count, or SQL_NULL_DATA
    SQLLEN sourceLength;
    SQLLEN room;
    const char *text;
    SQLLEN length;
    SQLRETURN answer;
    const char *states;
};

std::ostream &operator<<(std::ostream &out, const ParameterCase &c) { return out << c.name; }

// Gives the UTF-16 units' bytes in memory order, without a terminator; "hello" gives 10 bytes.
std::string wideBytes(const std::u16string &text)
{
    return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

class CharacterParameter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(CharacterParameter, Converts)
{
    const ParameterCase &c = GetParam();
    Bench bench;
    // The application's bytes with canaries behind: nothing past its length is read.
    Guarded value(c.bytes.size());
    std::memcpy(value.data(), c.bytes.data(), c.bytes.size());
    SQLLEN word = c.lengthWord;
    ParameterOutcome out = convertParameter(bench, value.data(), c.cType, SQL_VARCHAR, c.room,
                                            &word, 0, 0, c.sourceLength);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.text, out.text);
    EXPECT_EQ(c.length, out.length);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// In WideCounted, a length word of 6 bytes is three units, "hel", while 7 bytes would be 3.5 units
// and is refused. In WideTerminatedWithinBuffer the 10 bytes hold no terminator, so SQL_NTS stops
// at the buffer length: five characters. Wide text of five characters warns at room 5 but not at
// room 6. Narrow text of five bytes warns at room 6 and passes clean at room 7. WideEmpty's length
// word of 0 gives empty text though the buffer holds "x".
const ParameterCase characterParameterCases[] = {
    {"WideTerminated", SQL_C_WCHAR, wideBytes(u"hello") + std::string(2, '\0'), SQL_NTS, 0, 3092,
     "hello", 5, SQL_SUCCESS, ""},
    {"WideCounted", SQL_C_WCHAR, wideBytes(u"hello"), 6, 0, 3092, "hel", 3, SQL_SUCCESS, ""},
    {"WideTerminatedWithinBuffer", SQL_C_WCHAR, wideBytes(u"hello"), SQL_NTS, 10, 3092, "hello", 5,
     SQL_SUCCESS, ""},
    // Half a unit is no character: an odd byte count is refused, not cut.
    {"WideOddByteCount", SQL_C_WCHAR, wideBytes(u"hello"), 7, 0, 3092, "", -12345, SQL_ERROR,
     "22021"},
    {"WideOneByte", SQL_C_WCHAR, wideBytes(u"h"), 1, 0, 3092, "", -12345, SQL_ERROR, "22021"},
    {"WideEmpty", SQL_C_WCHAR, wideBytes(u"x"), 0, 0, 3092, "", 0, SQL_SUCCESS, ""},
    {"WideAtRoomWhole", SQL_C_WCHAR, wideBytes(u"abcde"), 10, 0, 5, "abcde", 5,
     SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideOneBelowRoom", SQL_C_WCHAR, wideBytes(u"abcde"), 10, 0, 6, "abcde", 5, SQL_SUCCESS, ""},
    {"WideCutToRoom", SQL_C_WCHAR, wideBytes(u"abcdefg"), 14, 0, 5, "abcde", 5,
     SQL_SUCCESS_WITH_INFO, "01004"},
    {"WideNull", SQL_C_WCHAR, wideBytes(u"abc"), SQL_NULL_DATA, 0, 3092, "", SQL_NULL_DATA,
     SQL_SUCCESS, ""},
    {"NarrowTerminated", SQL_C_CHAR, std::string("hello\0", 6), SQL_NTS, 0, 3092, "hello", 5,
     SQL_SUCCESS, ""},
    {"NarrowCounted", SQL_C_CHAR, "hello", 2, 0, 3092, "he", 2, SQL_SUCCESS, ""},
    {"NarrowTerminatedWithinBuffer", SQL_C_CHAR, "hello", SQL_NTS, 5, 3092, "hello", 5,
     SQL_SUCCESS, ""},
    {"NarrowOneBelowRoomWarns", SQL_C_CHAR, "abcde", 5, 0, 6, "abcde", 5, SQL_SUCCESS_WITH_INFO,
     "01004"},
    {"NarrowTwoBelowRoom", SQL_C_CHAR, "abcde", 5, 0, 7, "abcde", 5, SQL_SUCCESS, ""},
    {"NarrowCutToRoom", SQL_C_CHAR, "abcdefg", 7, 0, 5, "abcde", 5, SQL_SUCCESS_WITH_INFO,
     "01004"},
    // A bound value that ends in the middle of a character (or holds a
    // byte the locale's code set lacks) is refused, nothing written.
    {"NarrowEndsMidCharacter", SQL_C_CHAR, "ab\xc3", 3, 0, 3092, "", -12345, SQL_ERROR, "22021"},
    // So is wide text with a surrogate without its pair.
    {"WideLoneHigh", SQL_C_WCHAR, wideBytes(u"a\xD800z"), 6, 0, 3092, "", -12345, SQL_ERROR,
     "22021"},
    {"WideReversedPair", SQL_C_WCHAR, wideBytes(u"\xDC00\xD800"), 4, 0, 3092, "", -12345,
     SQL_ERROR, "22021"},
    {"WideHighAtTheEnd", SQL_C_WCHAR, wideBytes(u"ab\xD83D"), 6, 0, 3092, "", -12345, SQL_ERROR,
     "22021"},
    // An input is as long as its length word says, beyond the buffer length.
    {"NarrowLengthBeyondBufferLength", SQL_C_CHAR, "hello", 5, 3, 3092, "hello", 5, SQL_SUCCESS,
     ""},
    {"WideLengthBeyondBufferLength", SQL_C_WCHAR, wideBytes(u"hello"), 10, 4, 3092, "hello", 5,
     SQL_SUCCESS, ""},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Table, CharacterParameter, ::testing::ValuesIn(characterParameterCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Character data at execution, piece by piece as SQLPutData converts it:
// the pieces are one stream of bytes. A character of several bytes
// (SQL_C_CHAR) or a UTF-16 unit (SQL_C_WCHAR) split between pieces arrives
// whole, at every split of its bytes, across two pieces and across three.
// A piece without data (a null pointer, length 0) is empty wherever it comes.
constexpr std::nullopt_t emptyPiece = std::nullopt;

// One SQLPutData sequence. A nullopt piece is a null pointer with length 0, while an empty string
// is a real pointer with length 0.
struct PutPieceCase {
    std::string name;
    SQLSMALLINT cType;
    std::vector<std::optional<std::string>> pieces;
    std::u16string text;      // the pieces' text, joined
    std::string unfinished;   // the bytes still waiting for the next piece
    SQLLEN invalidAt = -1;    // SQL_C_CHAR: where the whole value stops being text
};

std::ostream &operator<<(std::ostream &out, const PutPieceCase &c) { return out << c.name; }

// Builds every split of a character's bytes. For n bytes that is n-1 two-piece cases and
// (n-1)(n-2)/2 three-piece cases; "a\xc3\xa9b" (4 bytes) gives 3 + 3. The cuts range over the
// whole a-character-b sequence, so some fall beside the character rather than inside it.
std::vector<PutPieceCase> putPieceCases()
{
    struct Character {
        const char *name;
        SQLSMALLINT cType;
        std::string bytes;  // "a", the character, "b"
        std::u16string text;
    };
    const Character characters[] = {
        {"TwoBytes", SQL_C_CHAR, "a\xc3\xa9" "b", u"a\u00e9b"},
        {"ThreeBytes", SQL_C_CHAR, "a\xe2\x82\xac" "b", u"a\u20acb"},
        {"FourBytes", SQL_C_CHAR, "a\xf0\x9d\x84\x9e" "b", u"a\U0001D11Eb"},
        {"WideUnit", SQL_C_WCHAR, wideBytes(u"a\u00e9b"), u"a\u00e9b"},
        {"WidePair", SQL_C_WCHAR, wideBytes(u"a\U0001F600b"), u"a\U0001F600b"},
    };
    std::vector<PutPieceCase> cases;
    for (const Character &c : characters) {
        const std::string &value = c.bytes;
        // i is the first cut and j a later one; substr(j) is never empty, since j < size.
        for (std::size_t i = 1; i < value.size(); ++i) {
            cases.push_back({std::string(c.name) + "SplitAt" + std::to_string(i), c.cType,
                             {value.substr(0, i), value.substr(i)}, c.text, ""});
            for (std::size_t j = i + 1; j < value.size(); ++j)
                cases.push_back({std::string(c.name) + "SplitAt" + std::to_string(i) + "And" +
                                     std::to_string(j),
                                 c.cType,
                                 {value.substr(0, i), value.substr(i, j - i), value.substr(j)},
                                 c.text, ""});
        }
    }
    // The four bytes of one 4-byte character come one per piece, with an empty, non-null piece
    // between them.
    cases.push_back({"OneBytePerPiece", SQL_C_CHAR, {"\xf0", "\x9d", "", "\x84", "\x9e"},
                     u"\U0001D11E", ""});
    const std::string abcd = wideBytes(u"abcd");
    // Three bytes then five cut the second unit in half.
    cases.push_back({"WideThreeAndFiveBytes", SQL_C_WCHAR, {abcd.substr(0, 3), abcd.substr(3)},
                     u"abcd", ""});
    std::vector<std::optional<std::string>> bytes;
    for (char byte : abcd)
        bytes.emplace_back(std::string(1, byte));
    // The empty piece lands after the third byte, inside the unit for 'b'.
    bytes.insert(bytes.begin() + 3, "");
    cases.push_back({"WideOneBytePerPiece", SQL_C_WCHAR, bytes, u"abcd", ""});
    for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
        bool wide = cType == SQL_C_WCHAR;
        std::string kind = wide ? "Wide" : "Narrow";
        std::string ab = wide ? wideBytes(u"ab") : "ab";
        // Wide "ab" is four bytes, narrow "ab" two.
        cases.push_back({kind + "EmptyPieceFirst", cType, {emptyPiece, ab}, u"ab", ""});
        cases.push_back({kind + "EmptyPieceLast", cType, {ab, emptyPiece}, u"ab", ""});
        cases.push_back({kind + "EmptyPieceAlone", cType, {emptyPiece}, u"", ""});
    }
    const std::string pair = wideBytes(u"a\U0001F600");
    // A null piece between the two bytes of é leaves the waiting byte in place, and é arrives
    // whole.
    cases.push_back({"EmptyPieceInsideACharacter", SQL_C_CHAR, {"a\xc3", emptyPiece, "\xa9"},
                     u"a\u00e9", ""});
    cases.push_back({"WideEmptyPieceInsideAUnit", SQL_C_WCHAR,
                     {pair.substr(0, 3), emptyPiece, pair.substr(3)}, u"a\U0001F600", ""});
    // The euro sign's first byte is left waiting. The text stops at "ab", and the value stops
    // being text at offset 2.
    cases.push_back({"EmptyPieceAfterAnUnfinishedEnd", SQL_C_CHAR, {"ab\xe2", emptyPiece},
                     u"ab", "\xe2", 2});
    // What the last piece leaves unfinished waits: the statement refuses the
    // value when it ends there.
    cases.push_back({"EndsMidCharacter", SQL_C_CHAR, {"ab\xe2", "\x82"}, u"ab", "\xe2\x82", 2});
    // Five bytes give two whole units, "ab", and one byte of 'c' waiting.
    cases.push_back({"WideOddTotal", SQL_C_WCHAR, {abcd.substr(0, 3), abcd.substr(3, 2)}, u"ab",
                     abcd.substr(4, 1)});
    // Bytes that cannot begin or continue a character are found where they
    // are, and what follows them is only counted.
    cases.push_back({"ContinuationByteFirst", SQL_C_CHAR, {"a", "\xa9" "b", "c"}, u"a", "", 1});
    // "\xc3" waits for a continuation byte, but "b" is not one. The value stops being text at
    // offset 1, and nothing after it joins the text.
    cases.push_back({"UnfinishedThenNoContinuation", SQL_C_CHAR, {"a\xc3", "b"}, u"a", "", 1});
    return cases;
}

class PutPieces : public ::testing::TestWithParam<PutPieceCase> {};

TEST_P(PutPieces, JoinSplitCharacters)
{
    const PutPieceCase &c = GetParam();
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    Bench bench;
    // The piece value carries leftover bytes from one piece to the next. It lives through the
    // whole loop, so every piece's conversion sees the same one.
    ConversionContext::PieceValue value;
    bench.context.pieceValue = &value;
    std::u16string joined;
    for (const std::optional<std::string> &piece : c.pieces) {
        // The piece's bytes with canaries behind: nothing past its length is read.
        std::size_t size = piece ? piece->size() : 0;
        Guarded bytes(size);
        if (piece)
            std::memcpy(bytes.data(), piece->data(), size);
        SQLLEN length = static_cast<SQLLEN>(size);
        DescRecord &apd = bench.application;
        apd.type = apd.conciseType = c.cType;
        // The length, the octet length pointer and the indicator pointer all give the piece's byte
        // count; a null piece still points at 0.
        apd.length = static_cast<SQLULEN>(length);
        apd.dataPtr = piece ? bytes.data() : nullptr;
        apd.indicatorPtr = apd.octetLengthPtr = &length;
        DescRecord &ipd = bench.implementation;
        ipd.type = SQL_VARCHAR;
        ipd.length = 32;
        // The target length is 32 characters, and work has 33, so a terminator after 32 fits.
        char16_t work[33];
        // written starts at -1, so a conversion that reports no length fails ASSERT_GE.
        SQLLEN written = -1;
        ipd.dataPtr = work;
        ipd.indicatorPtr = &written;
        Converter converter = c.cType == SQL_C_WCHAR ? convWStringToString : convAStringToString;
        // Every piece answers SQL_SUCCESS, even one that ends mid-character or holds a bad byte;
        // the piece value keeps track of that instead.
        EXPECT_EQ(SQL_SUCCESS, converter(bench.context, apd, ipd));
        ASSERT_GE(written, 0);
        // written counts UTF-16 units, the same as joined.
        joined.append(work, static_cast<std::size_t>(written));
        EXPECT_TRUE(bytes.intact());
    }
    EXPECT_EQ(c.text, joined);
    EXPECT_EQ(c.unfinished, value.unfinished);
    if (c.cType == SQL_C_CHAR) {
        // firstInvalidByte is an offset into the whole value across all pieces, and -1 when it is
        // all text.
        EXPECT_EQ(c.invalidAt, value.firstInvalidByte());
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, PutPieces, ::testing::ValuesIn(putPieceCases()),
                         [](const auto &info) { return info.param.name; });

// --- the counted layout --------------------------------------------------------------

TEST(CountedLayout, ColumnIntoCountedBuffer)
{
    struct Case {
        const char *name;
        SQLSMALLINT cType;
        SQLLEN bufferLength;
        std::string bytes;
        SQLLEN indicator;
        SQLRETURN answer;
    } cases[] = {
        {"Wide", SQL_C_WCHAR, 12, "0300eeee" + wideHex(u"abc", false), 5, SQL_SUCCESS},
        {"WideCut", SQL_C_WCHAR, 8, "0200eeee" + wideHex(u"ab", false) + "eeee", 4,
         SQL_SUCCESS_WITH_INFO},
        {"Narrow", SQL_C_CHAR, 7, "0300eeee" + narrowHex("abc", false) + "eeeeee"
         "", 5, SQL_SUCCESS},
        {"NoRoomForData", SQL_C_CHAR, 3, "0000ee" + std::string(14, 'e'), 2, SQL_SUCCESS_WITH_INFO},
        {"NoRoomForCount", SQL_C_CHAR, 1, std::string(20, 'e'), 2, SQL_SUCCESS_WITH_INFO},
    };
    // In the counted layout the count fills the first two bytes ("0300" is 3, low byte first), and
    // the next two stay as they were. The text starts at offset 4 with no terminator. Twelve bytes
    // hold wide "abc" (4 + 6); eight bytes hold only "ab", with count 2. A 3-byte buffer gets
    // count 0 and no text; a 1-byte buffer, with no room for the count, stays untouched.
    for (const Case &c : cases) {
        Bench bench;
        // With the application's type set to SQL_VARCHAR and its concise type a C character type,
        // selectConverter is expected to choose convStringToCounted.
        bench.application.type = SQL_VARCHAR;
        DescRecord &ird = bench.implementation;
        DescRecord &app = bench.application;
        ird.setConciseType(SQL_VARCHAR);
        app.conciseType = c.cType;
        EXPECT_EQ(convStringToCounted, selectConverter(ird, app)) << c.name;
        app.octetLength = c.bufferLength;
        // The buffer is ten bytes: hex(10) shows them all, and intact checks the marks behind
        // them.
        Guarded buffer(10);
        std::u16string text = u"abc";
        SQLLEN length = 3, indicator = 0;
        ird.dataPtr = &text[0];
        ird.indicatorPtr = &length;
        app.dataPtr = buffer.data();
        app.indicatorPtr = &indicator;
        EXPECT_EQ(c.answer, convStringToCounted(bench.context, ird, app)) << c.name;
        EXPECT_EQ(c.bytes, buffer.hex(10)) << c.name;
        EXPECT_EQ(c.indicator, indicator) << c.name;
        EXPECT_TRUE(buffer.intact()) << c.name;
    }
}

TEST(CountedLayout, ParameterFromCountedBuffer)
{
    Bench bench;
    // A count of 5 fills the first four bytes, then comes "hello": nine bytes in all.
    std::string buffer = std::string("\x05\x00\x00\x00", 4) + "hello";
    // A count larger than the buffer reads only what the buffer holds.
    Guarded value(buffer.size());
    std::memcpy(value.data(), buffer.data(), buffer.size());
    bench.application.conciseType = SQL_C_CHAR;
    // An octet length of 7 leaves 3 bytes after the 4-byte count, so only "hel" is read, though
    // the count says 5. The implementation length of 9 has room for all of it.
    bench.application.octetLength = 7;
    bench.application.dataPtr = value.data();
    char16_t work[10];
    SQLLEN written = 0;
    bench.implementation.length = 9;
    bench.implementation.dataPtr = work;
    bench.implementation.indicatorPtr = &written;
    EXPECT_EQ(SQL_SUCCESS, convCountedToString(bench.context, bench.application, bench.implementation));
    // work is read up to its terminator, so the conversion must end the text with one.
    EXPECT_EQ(u"hel", std::u16string(work));
    EXPECT_EQ(3, written);
    // With octet length 0 the count is not capped by the buffer, so all five bytes are read. The
    // implementation length of 5 then cuts them to four characters with a warning.
    bench.application.octetLength = 0;
    bench.implementation.length = 5;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              convCountedToString(bench.context, bench.application, bench.implementation));
    EXPECT_EQ(u"hell", std::u16string(work));
    EXPECT_EQ(4, written);
}

}  // namespace

namespace {

// Row-wise binding may put a wide buffer and its length word at odd bytes.
TEST(CharacterOffsets, OddOffsetsAreWrittenBytewise)
{
    Bench bench;
    std::u16string value = u"xy";
    SQLLEN length = 2;
    bench.implementation.dataPtr = &value[0];
    bench.implementation.indicatorPtr = &length;
    unsigned char row[32];
    std::memset(row, 0xEE, sizeof row);
    bench.application.conciseType = SQL_C_WCHAR;
    bench.application.octetLength = 6;
    bench.application.dataPtr = row;
    // Before the offset, the data sits at byte 0 of the row and the indicator at byte 8.
    bench.application.indicatorPtr = reinterpret_cast<SQLLEN *>(row + 8);
    SQLLEN offset = 3;
    // One offset of 3 moves both pointers, to row + 3 and row + 11, both odd addresses.
    bench.context.setTargetOffsets(&offset, &offset);
    EXPECT_EQ(SQL_SUCCESS, convStringToString(bench.context, bench.implementation, bench.application));
    // Six bytes: two units, low byte first, and the terminator.
    const unsigned char expected[] = {'x', 0, 'y', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(row + 3, expected, sizeof expected));
    SQLLEN indicator;
    // memcpy reads the length word without an SQLLEN access at the odd address.
    std::memcpy(&indicator, row + 11, sizeof indicator);
    // Four bytes for the two wide characters.
    EXPECT_EQ(4, indicator);
    // Byte 2 sits just before the data, and byte 9 between the data's end at byte 8 and the
    // indicator at 11. Both keeping 0xEE shows each write stayed in its place.
    EXPECT_EQ(0xEE, row[2]);
    EXPECT_EQ(0xEE, row[9]);
}

}  // namespace
