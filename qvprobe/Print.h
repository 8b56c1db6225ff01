// Prints the result set of one statement as a fixed-width table: six header
// lines and one line per row, with every column bound into its own area of
// a line buffer (bound mode) or read with SQLGetData as text.
#pragma once

#include <cstddef>

#include <sql.h>
#include <sqlext.h>

class DriverTest;

struct ColumnInfo {
    char name[32] = {};
    SQLSMALLINT sqlType = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
    char typeName[32] = {};
    SQLSMALLINT valueType = SQL_C_CHAR;
    int width = 0;
    SQLLEN indicator = 0;
    int offset = 0;
};

// The value type and type name the console uses for an SQL type.
void chooseValueType(ColumnInfo &column);
// Characters the column takes in a line: its size, at most 25 (19 for a
// timestamp, 28 for an interval), at least its name and at least 10.
int columnWidth(const ColumnInfo &column);
// Size of one value of the value type in a bound buffer (text: textSize).
SQLLEN valueSize(SQLSMALLINT valueType, SQLLEN textSize);
// The printed form of a value of the given type read from its buffer.
void formatValue(char *out, std::size_t size, SQLSMALLINT valueType, const unsigned char *value);

class Print {
public:
    Print(DriverTest &runner, SQLHSTMT statement) : runner(runner), statement(statement) {}
    virtual ~Print() { freeBuffers(); }
    Print(const Print &) = delete;
    Print &operator=(const Print &) = delete;

    // Prints the result and closes its cursor; answers the rows fetched.
    int printResult(bool boundMode);

private:
    void describeColumns();
    void printHeader(bool boundMode);
    bool printRow(bool boundMode);
    void freeBuffers();
    void nullCheck(const ColumnInfo &column);

    ColumnInfo *columns = nullptr;
    DriverTest &runner;
    SQLHSTMT statement;
    int lineWidth = 0;
    SQLSMALLINT columnCount = 0;
    char *line = nullptr;
};
