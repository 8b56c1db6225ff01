// The descriptor handle: every ODBC descriptor of the driver, implicit or
// allocated by the application. It holds the header fields and the records
// (record 0 is the bookmark), answers the descriptor functions, and for an
// implementation descriptor keeps the Java metadata its records are
// described from.
#pragma once

#include <sql.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "handles/DescRecord.h"
#include "handles/OdbcObject.h"

class OdbcConnection;
class OdbcStatement;
class J_com_orvex_qv_dbc_base_database_IParameterMetaData;
class J_com_orvex_qv_dbc_base_database_IResultSetMetaData;

// What SQLDescribeParam answers for a parameter marker, and what the IPD
// record of the marker holds.
struct MarkerDescription {
    SQLSMALLINT type = SQL_UNKNOWN_TYPE;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
    JString typeName;
};

class OdbcDesc final : public OdbcObject {
public:
    static constexpr HandleKind handleKind = HandleKind::descriptor;

    // Kinds: made by the application, or one of a statement's own.
    enum Kind {
        applicationKind = 0,
        apdKind = 1,
        ipdKind = 2,
        ardKind = 3,
        irdKind = 4,
        getDataKind = 5,
    };

    // A null connection makes a descriptor that stands on no list (tests).
    OdbcDesc(OdbcConnection *connection, int kind);
    ~OdbcDesc();

    SQLRETURN sqlGetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                              SQLINTEGER bufferLength, SQLINTEGER *stringLength);
    SQLRETURN sqlSetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                              SQLINTEGER bufferLength);
    SQLRETURN sqlGetDescRec(SQLSMALLINT recNumber, SQLWCHAR *name, SQLSMALLINT bufferLength,
                            SQLSMALLINT *stringLength, SQLSMALLINT *type, SQLSMALLINT *subType,
                            SQLLEN *length, SQLSMALLINT *precision, SQLSMALLINT *scale,
                            SQLSMALLINT *nullable);
    SQLRETURN sqlSetDescRec(SQLSMALLINT recNumber, SQLSMALLINT type, SQLSMALLINT subType,
                            SQLLEN length, SQLSMALLINT precision, SQLSMALLINT scale,
                            SQLPOINTER data, SQLLEN *stringLength, SQLLEN *indicator);
    // Copies source into this descriptor.
    SQLRETURN sqlCopyDesc(OdbcDesc *source);

    // --- records --------------------------------------------------------------
    // Record n, made when it does not exist; raises COUNT to n. The array
    // grows by 20 slots beyond n, or to exactly n + 1 slots. A negative n or
    // one beyond what COUNT can hold throws OdbcError 07009.
    DescRecord *getRecord(int n, bool growBy20 = true);
    // Record n when it exists, else null; changes nothing.
    DescRecord *findRecord(int n) const;
    DescRecord *bookmarkRecord() { return getRecord(0, true); }
    int capacity() const { return static_cast<int>(recordSlots.size()); }
    // Destroys every record; COUNT and the capacity become 0.
    void freeRecords();
    // Clears the ready flag and the position row of every record and makes
    // the records unreadable until they are described again.
    void invalidateRecords();
    // Clears the position row of every record: a new result's values are
    // read from their start. The records stay described.
    void restartRecords();
    // Changes with every change of the records or COUNT that a binding could
    // see (a field set, records freed or replaced). No two states of any
    // descriptors share a number, so a statement whose bindings were paired
    // at one revision knows they hold while it stays.
    std::uint64_t revision() const { return revisionNumber; }
    void changed();

    // --- implementation records from the Java metadata -------------------------
    // Keeps copies of the pair (either may stand for no Java object) and
    // resets the records as the kind needs. A Java failure is recorded on
    // this descriptor.
    void setMetaData(J_com_orvex_qv_dbc_base_database_IResultSetMetaData &resultSet,
                     J_com_orvex_qv_dbc_base_database_IParameterMetaData &parameters);
    // Releases the metadata (its connection is closing); an IRD's records
    // become unreadable until a new result describes them.
    void dropMetaData();
    // Fill one record from result column n or parameter n; a Java failure is
    // recorded on this descriptor and leaves the record not ready.
    void describeColumn(int n, DescRecord &record);
    void describeParameter(int n, DescRecord &record);
    void describeAllColumns();
    // A marker described by parameter n, or by column n of the result (a
    // procedure call's value); a Java failure is thrown.
    MarkerDescription parameterDescription(int n);
    MarkerDescription columnMarkerDescription(int n);
    // Makes records 1 to `markers` and describes those the application has
    // not written as `describe` tells of each marker; a Java failure is
    // recorded on this descriptor and leaves the record not ready.
    void describeMarkers(int markers, const std::function<MarkerDescription(int)> &describe);
    // Record n as the application reads it: an IRD describes a column when
    // it is first asked for.
    DescRecord *readRecord(int n);
    // Makes and describes every column's record that is not described yet.
    void describeEveryColumn();
    // Record n of an IRD, described: what SQLDescribeCol and SQLColAttribute
    // answer for column n. A Java failure is thrown.
    DescRecord &describedColumn(int n);
    bool hasResultMetaData() const { return resultSetMetaData != nullptr; }
    bool hasParameterMetaData() const { return parameterMetaData != nullptr; }
    J_com_orvex_qv_dbc_base_database_IResultSetMetaData *resultMetaData() const
    {
        return resultSetMetaData.get();
    }
    J_com_orvex_qv_dbc_base_database_IParameterMetaData *parameterMeta() const
    {
        return parameterMetaData.get();
    }

    bool isImplementation() const { return kind == ipdKind || kind == irdKind; }

    OdbcConnection *const connection;
    const int kind;
    // An IRD's statement, which settles its columns before they are read.
    OdbcStatement *statement = nullptr;
    void settleColumns();

    // --- header fields ---------------------------------------------------------
    SQLSMALLINT allocType = SQL_DESC_ALLOC_AUTO;
    SQLULEN arraySize = 1;
    SQLUSMALLINT *arrayStatusPtr = nullptr;
    SQLLEN *bindOffsetPtr = nullptr;
    SQLINTEGER bindType = SQL_BIND_BY_COLUMN;
    SQLSMALLINT count = 0;
    SQLULEN *rowsProcessedPtr = nullptr;
    // Whether the records may be read (an IRD's only once a result with
    // columns is described).
    bool recordsValid;

private:
    // Fills a record from result column n; a Java failure is thrown.
    void fillColumn(int n, DescRecord &record);
    // Releases a proxy through its virtual destructor.
    struct ProxyDeleter {
        void operator()(J_com_orvex_qv_dbc_base_database_IParameterMetaData *proxy) const;
        void operator()(J_com_orvex_qv_dbc_base_database_IResultSetMetaData *proxy) const;
    };

    void describeMarker(DescRecord &record, const MarkerDescription &description);

    std::unique_ptr<J_com_orvex_qv_dbc_base_database_IParameterMetaData, ProxyDeleter>
        parameterMetaData;
    std::unique_ptr<J_com_orvex_qv_dbc_base_database_IResultSetMetaData, ProxyDeleter>
        resultSetMetaData;
    std::vector<std::unique_ptr<DescRecord>> recordSlots;  // slot n holds record n or null
    std::uint64_t revisionNumber;
};
