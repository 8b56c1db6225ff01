// The SQLGetInfo table: one row per information type with its kind (which
// is its width), its built-in answer and where a connected handle takes the
// answer from.
#pragma once

#include <sql.h>

#include <cstddef>

#include "support/JString.h"

class J_com_orvex_qv_dbc_base_database_IConnection;
class J_com_orvex_qv_dbc_base_database_IDatabaseInformation;
class OdbcConnection;

// How an answer is written, as ODBC declares each information type.
enum class InfoKind {
    text,  // UTF-16 text, counted in bytes
    u16,   // SQLUSMALLINT
    u32,   // SQLUINTEGER (16 bits when the buffer length is 2)
    ulen,  // SQLULEN: handles, pointer-sized
};

// One answer while it is worked out: starts as the row's default; a source
// changes it step by step, so what it holds when a Java call fails is what
// is answered.
struct InfoAnswer {
    JString text;
    SQLULEN number = 0;
    // A count or length of the database: written at the type's width
    // without wrapping (a larger count becomes the largest the width holds).
    bool isLimit = false;
};

// What a source may ask: the connection, its Java connection and the
// database client's information object, fetched on first need and kept on
// the connection.
class InfoSources {
public:
    InfoSources(OdbcConnection &connection, SQLPOINTER infoValue)
        : connection(connection), infoValue(infoValue) {}

    J_com_orvex_qv_dbc_base_database_IConnection &javaConnection();
    J_com_orvex_qv_dbc_base_database_IDatabaseInformation &information();

    OdbcConnection &connection;
    // The application's buffer: SQL_DRIVER_HSTMT and SQL_DRIVER_HDESC carry
    // a handle in on it.
    SQLPOINTER infoValue;
};

// Works out a connected handle's answer; may throw J_java_lang_Throwable.
using InfoSource = void (*)(InfoSources &sources, InfoAnswer &answer);

struct InfoRow {
    SQLUSMALLINT type;
    const char16_t *name;  // as traces show it
    InfoKind kind;
    const char16_t *textDefault;  // text kind
    SQLULEN numberDefault;        // the other kinds
    InfoSource source;            // null: the default is the answer
};

extern const InfoRow infoRows[];
extern const std::size_t infoRowCount;

// The row of an information type, or null for a type the driver does not know.
const InfoRow *findInfoRow(SQLUSMALLINT type);

// The types a handle answers before it is connected; their sources need no
// connection.
bool answersUnconnected(SQLUSMALLINT type);

// A database's version text in ODBC's form: ##.##.#### and then whatever
// followed its numbers.
JString odbcVersionText(const JString &version);
