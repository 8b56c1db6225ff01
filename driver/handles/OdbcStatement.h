// The statement handle: preparing and executing through the database
// client's prepared statement, parameters sent as text, rows fetched from
// its result set into the application's bound buffers or read with
// SQLGetData, catalog results, statement attributes and cursor names.
//
// The cursor reads forward only and is read-only (info/Capabilities.h).
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "convert/ConversionContext.h"
#include "handles/BindingList.h"
#include "handles/OdbcObject.h"

class OdbcConnection;
class OdbcDesc;
class RowsetReader;
struct DescRecord;
struct MarkerDescription;
struct JNIEnv_;
struct _jmethodID;
class _jobject;
class _jstring;
class J_com_orvex_qv_dbc_base_database_IDatabaseMetaData;
class J_com_orvex_qv_dbc_base_database_IPreparedStatement;
class J_com_orvex_qv_dbc_base_database_IResultSet;

class OdbcStatement final : public OdbcObject {
public:
    static constexpr HandleKind handleKind = HandleKind::statement;

    OdbcStatement(OdbcConnection *connection, long number);
    ~OdbcStatement();

    // Cancelling leaves earlier diagnostics in place.
    SQLRETURN sqlCancel();
    // SQLCancel while another thread works on the connection: raises the
    // cancel flag only, the one field that may change under that thread.
    void flagCancel() noexcept { canceled = true; }
    // The connection is closing: the cursor, the prepared statement and the
    // metadata they described are released, data at execution ends.
    void releaseJavaObjects();

    // Bulk operations are not offered: HYC00.
    SQLRETURN sqlBulkOperations(SQLSMALLINT operation);

    SQLRETURN sqlBindCol(SQLUSMALLINT column, SQLSMALLINT targetType, SQLPOINTER targetValue,
                         SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlBindParameter(SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                               SQLSMALLINT valueType, SQLSMALLINT parameterType,
                               SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value,
                               SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlCloseCursor();
    SQLRETURN sqlColAttribute(SQLUSMALLINT column, SQLUSMALLINT fieldId,
                              SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                              SQLSMALLINT *stringLength, SQLLEN *numericAttribute);
    SQLRETURN sqlColumnPrivileges(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR *table,
                                  SQLSMALLINT tableLength, SQLWCHAR *column,
                                  SQLSMALLINT columnLength);
    SQLRETURN sqlColumns(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                         SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                         SQLWCHAR *column, SQLSMALLINT columnLength);
    SQLRETURN sqlDescribeCol(SQLUSMALLINT column, SQLWCHAR *name, SQLSMALLINT bufferLength,
                             SQLSMALLINT *nameLength, SQLSMALLINT *dataType, SQLULEN *columnSize,
                             SQLSMALLINT *decimalDigits, SQLSMALLINT *nullable);
    SQLRETURN sqlDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT *dataType,
                               SQLULEN *parameterSize, SQLSMALLINT *decimalDigits,
                               SQLSMALLINT *nullable);
    SQLRETURN sqlExecDirect(SQLWCHAR *text, SQLINTEGER textLength);
    SQLRETURN sqlExecute();
    SQLRETURN sqlExtendedFetch(SQLUSMALLINT fetchType, SQLLEN row, SQLULEN *rowCount,
                               SQLUSMALLINT *rowStatus);
    SQLRETURN sqlFetch();
    SQLRETURN sqlFetchScroll(SQLSMALLINT orientation, SQLLEN offset);
    SQLRETURN sqlForeignKeys(SQLWCHAR *pkCatalog, SQLSMALLINT pkCatalogLength, SQLWCHAR *pkSchema,
                             SQLSMALLINT pkSchemaLength, SQLWCHAR *pkTable,
                             SQLSMALLINT pkTableLength, SQLWCHAR *fkCatalog,
                             SQLSMALLINT fkCatalogLength, SQLWCHAR *fkSchema,
                             SQLSMALLINT fkSchemaLength, SQLWCHAR *fkTable,
                             SQLSMALLINT fkTableLength);
    SQLRETURN sqlFreeStmt(SQLUSMALLINT option);
    SQLRETURN sqlGetCursorName(SQLWCHAR *name, SQLSMALLINT bufferLength, SQLSMALLINT *nameLength);
    SQLRETURN sqlGetData(SQLUSMALLINT column, SQLSMALLINT targetType, SQLPOINTER targetValue,
                         SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlGetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                             SQLINTEGER *stringLength);
    SQLRETURN sqlGetTypeInfo(SQLSMALLINT dataType);
    SQLRETURN sqlMoreResults();
    SQLRETURN sqlNumParams(SQLSMALLINT *count);
    SQLRETURN sqlNumResultCols(SQLSMALLINT *count);
    SQLRETURN sqlParamData(SQLPOINTER *value);
    SQLRETURN sqlPrepare(SQLWCHAR *text, SQLINTEGER textLength);
    SQLRETURN sqlPrimaryKeys(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                             SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength);
    SQLRETURN sqlProcedureColumns(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR *procedure,
                                  SQLSMALLINT procedureLength, SQLWCHAR *column,
                                  SQLSMALLINT columnLength);
    SQLRETURN sqlProcedures(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                            SQLSMALLINT schemaLength, SQLWCHAR *procedure,
                            SQLSMALLINT procedureLength);
    SQLRETURN sqlPutData(SQLPOINTER data, SQLLEN length);
    SQLRETURN sqlRowCount(SQLLEN *rowCount);
    SQLRETURN sqlSetCursorName(SQLWCHAR *name, SQLSMALLINT nameLength);
    SQLRETURN sqlSetParam(SQLUSMALLINT parameter, SQLSMALLINT valueType, SQLSMALLINT parameterType,
                          SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value,
                          SQLLEN *indicator);
    SQLRETURN sqlSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType);
    SQLRETURN sqlSetScrollOptions(SQLUSMALLINT concurrency, SQLLEN keysetSize,
                                  SQLUSMALLINT rowsetSize);
    SQLRETURN sqlSetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
    SQLRETURN sqlSpecialColumns(SQLUSMALLINT identifierType, SQLWCHAR *catalog,
                                SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                                SQLUSMALLINT scope, SQLUSMALLINT nullable);
    SQLRETURN sqlStatistics(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                            SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                            SQLUSMALLINT unique, SQLUSMALLINT reserved);
    SQLRETURN sqlTablePrivileges(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                 SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength);
    SQLRETURN sqlTables(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                        SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                        SQLWCHAR *tableType, SQLSMALLINT tableTypeLength);

    OdbcConnection *const connection;
    const long number;

    // --- descriptors ----------------------------------------------------------
    // The statement owns its implicit descriptors (ARD, APD, IRD, IPD and the
    // SQLGetData one); the current ARD and APD are either its own or ones the
    // application allocated, which belong to the connection.
    OdbcDesc *ard() const { return applicationRowDescriptor; }
    OdbcDesc *apd() const { return applicationParamDescriptor; }
    OdbcDesc *ird() const { return implementationRowDescriptor; }
    OdbcDesc *ipd() const { return implementationParamDescriptor; }
    OdbcDesc *implicitArd() const { return implicitRowDescriptor; }
    OdbcDesc *implicitApd() const { return implicitParamDescriptor; }
    // Makes a descriptor the current ARD (APD); null makes the statement's own
    // current again. The caller checks that it is the application's.
    void setApplicationRowDescriptor(OdbcDesc *descriptor);
    void setApplicationParamDescriptor(OdbcDesc *descriptor);
    // An application-allocated descriptor is being freed: where it is the
    // current ARD or APD, the statement goes back to its own.
    void releaseDescriptor(OdbcDesc *descriptor);
    // Brings the column count and the IRD up to date before either is read:
    // a call's columns follow the bindings of its markers until it runs.
    void settleColumns();

    // Handed to every conversion routine of this statement.
    ConversionContext conversionContext{this};

    // Bytes of room held for the fetch's text, the Java reader's included
    // (for tests: one long value must not keep it large).
    std::size_t heldTextBytes() const;

private:
    using ResultSet = J_com_orvex_qv_dbc_base_database_IResultSet;
    using PreparedStatement = J_com_orvex_qv_dbc_base_database_IPreparedStatement;
    using DatabaseMetaData = J_com_orvex_qv_dbc_base_database_IDatabaseMetaData;

    // --- preparing and executing (OdbcStatement.cpp) ---------------------------
    SQLRETURN prepare(const std::u16string &text);
    // Sends the parameters and runs the query: SQL_SUCCESS, SQL_NEED_DATA or
    // SQL_ERROR; parameter arrays run every set.
    SQLRETURN execute();
    SQLRETURN executeArray(SQLULEN sets);
    SQLRETURN sendParameters(SQLULEN set);
    // Sends a bound parameter as the client's parameter `clientNumber`.
    SQLRETURN sendParameter(const Binding &binding, SQLULEN set, int clientNumber);
    SQLRETURN convertParameter(DescRecord &application, DescRecord &implementation,
                               SQLLEN sourceChars, SQLLEN &length);
    // Adds one SQLPutData piece to the value of the parameter asked for.
    SQLRETURN putPiece(SQLPOINTER data, SQLLEN length);
    void endDataAtExecution();
    // Pairs the application's bound records with the parameters (columns),
    // unless neither descriptor changed since the list was paired.
    void bindApplicationParameters();
    // Binds application parameter `number`, described as the client's
    // parameter `clientNumber` (0: the same number).
    void bindParameterRecord(int number, DescRecord &application, int clientNumber = 0);
    // The client's parameter as the database describes it, described at its
    // first binding after the prepare: what its values are converted for.
    DescRecord &describedParameter(int parameter);
    // Gives parameter `number`'s application record, bound with
    // SQL_C_DEFAULT, the C type of the SQL type the application gave the
    // parameter, or else of `described`'s.
    void adoptParameterDescription(int number, const DescRecord &described,
                                   DescRecord &application) const;
    // Procedure calls: the application's number of the client's parameter
    // k, the pairing of a call's parameters, and the reading of its outputs
    // (StatementFetch.cpp).
    int applicationParameter(int k) const;
    // A call whose row goes to its bound outputs (known once paired).
    bool receivesOutputs() const { return procedureCall && !callOutputs.empty(); }
    // How a call's bound markers pair with the client's parameters and the
    // row's columns; its run and its description before the run both read
    // it, so that they agree.
    struct CallPairing {
        std::vector<int> inputs;   // [k - 1]: application number of client parameter k
        std::vector<int> outputs;  // [c - 1]: application number that takes column c
        bool missing = false;      // see callParameterMissing
        int lastBound = 0;
    };
    CallPairing pairCallMarkers() const;
    // Before a call runs: whether, bound as they are now, its row will be
    // its result.
    bool callRowIsResult() const;
    void bindCallParameters();
    // Fills the outputs of parameter set `set` from the call's row.
    SQLRETURN receiveOutputs(SQLULEN set);
    void setResultSet(ResultSet &result, bool fromCatalog);
    void dropGetData();
    // HY003 or HY004, the text naming the refused type code.
    SQLRETURN postInvalidType(const SqlStateText &text, SQLSMALLINT type);

    // --- fetching (StatementFetch.cpp) -----------------------------------------
    SQLRETURN fetchRowset();
    void readGroup(JNIEnv_ *env, SQLULEN lacking);
    SQLRETURN deliverRow(SQLULEN row);
    void readValue(int column, SQLLEN row, DescRecord &implementation);
    void moveToNextRow();
    // The thread's JNI environment, with the result set's getRawData looked up.
    JNIEnv_ *javaRows();
    // Points an implementation record at the text of a result column; answers
    // the Java string's local reference, which the caller releases.
    _jstring *readColumn(JNIEnv_ *env, _jobject *rows, int column, DescRecord &implementation);
    void bindColumn(int column, DescRecord &application);
    void bindApplicationColumns();
    void bindGetDataColumn(int column, DescRecord &record);
    bool beginsGetDataValue(int column, SQLSMALLINT cType);
    SQLRETURN getBookmarkData(SQLSMALLINT targetType, SQLPOINTER targetValue,
                              SQLLEN bufferLength, SQLLEN *indicator);
    // Puts the Java cursor on the row the application is on.
    void moveJavaCursorTo(SQLLEN row);
    // SQLSetPos's positioning, shared by SQL_POSITION and SQL_REFRESH.
    SQLRETURN positionCursor(SQLSETPOSIROW row, bool wholeRowset);

    // --- bookmarks (StatementFetch.cpp) ----------------------------------------
    // A row's bookmark is its number in the result, counted from 1: variable
    // bookmarks (SQL_UB_VARIABLE) are 8 bytes, fixed ones (SQL_UB_ON, ODBC 2)
    // 32-bit numbers.
    bool bookmarksOn() const { return useBookmarks != SQL_UB_OFF; }
    // ARD record 0 when bookmarks are on and it is bound, else null.
    DescRecord *boundBookmark() const;
    // The description of the bookmark column, as IRD record 0 gives it.
    void describeBookmark(DescRecord &record) const;
    // The result row that SQL_ATTR_FETCH_BOOKMARK_PTR names.
    SQLULEN fetchBookmark() const;
    SQLRETURN bookmarkAttribute(SQLUSMALLINT fieldId, SQLPOINTER characterAttribute,
                                SQLSMALLINT bufferLength, SQLSMALLINT *stringLength,
                                SQLLEN *numericAttribute);
    SQLRETURN startFetch(SQLUSMALLINT orientation);

    // A column's or parameter's SQL type as the application knows it: ODBC 2
    // names dates, times and timestamps with codes of its own.
    SQLSMALLINT applicationType(SQLSMALLINT sqlType) const;
    // Where marker `parameter` of the prepared statement is described from:
    // the client's parameter `argument`, else column `column` of a call's
    // row.
    struct MarkerSource {
        int argument;
        int column;
    };
    MarkerSource markerSource(int parameter) const;
    // What SQLDescribeParam answers for the marker (ODBC 3 types); a Java
    // failure is thrown.
    MarkerDescription markerDescription(int parameter);

    // --- catalogs (catalog/CatalogFunctions.cpp) -------------------------------
    // The frame of every catalog function: clears, closes what the statement
    // held, runs `work` (arguments, trace, then catalogResult).
    template <class Work>
    SQLRETURN catalogCall(Work &&work);
    // Connected?, the Java call on fresh database metadata, the result
    // attached as the statement's cursor.
    template <class JavaCall>
    SQLRETURN catalogResult(JavaCall &&javaCall);
    // The same result's layout, its rows never fetched.
    template <class JavaCall>
    SQLRETURN catalogWithoutRows(JavaCall &&javaCall);

    // --- clean-up (StatementAttributes.cpp) ------------------------------------
    void closeCursor();
    void closeStatement();
    void unbindColumns();
    void resetParameters();

    // The Java side.
    PreparedStatement *preparedStatement = nullptr;
    // Prepared by SQLPrepare (not by SQLExecDirect or a catalog function):
    // the statement stays prepared for SQLExecute after its cursor closes.
    bool applicationPrepared = false;
    ResultSet *resultSet = nullptr;
    SQLSMALLINT columnCount = 0;
    int parameterCount = 0;  // the client's
    int markerCount = 0;     // the application's: a call's every marker

    // Descriptors: the current ARD and APD may be the application's own.
    OdbcDesc *applicationRowDescriptor;
    OdbcDesc *implicitRowDescriptor;
    OdbcDesc *applicationParamDescriptor;
    OdbcDesc *implicitParamDescriptor;
    OdbcDesc *implementationRowDescriptor;
    OdbcDesc *implementationParamDescriptor;
    OdbcDesc *getDataDescriptor = nullptr;

    // Paired again at a fetch or an execution when the descriptors changed.
    BindingList columnBindings;
    BindingList parameterBindings;
    std::vector<Binding> getDataBindings;  // indexed by column number

    // A procedure call ("{call p(...)}", "{? = call f(...)}", "call p(...)")
    // hands back its output values as one row. The application's input and
    // input/output parameters are the client's parameters in their order;
    // its output and input/output parameters take the row's columns in their
    // order. The client counts only the markers it passes to the routine:
    // not the return value's, nor the outputs' after its arguments.
    bool procedureCall = false;
    bool callReturnsValue = false;  // "{? = call ...}": marker 1 takes the return value
    int callColumns = 0;            // columns of the call's row, as prepared
    std::vector<int> callInputs;    // [k - 1]: application number of client parameter k
    std::vector<int> callOutputs;   // [c - 1]: application number that takes column c
    // A marker the pairing cannot serve: an unbound one before a bound one,
    // or an output parameter beyond the row's columns.
    bool callParameterMissing = false;

    // Execution with data at execution: the parameter reached, and the text
    // each SQLPutData piece added, joined.
    SQLUSMALLINT dataAtExecParam = 0;
    bool needData = false;
    bool valueAsked = false;  // SQLParamData has named the parameter
    struct PutDataValue {
        std::u16string text;
        bool isNull = false;
        // What the pieces left of a character (or UTF-16 unit) to complete,
        // and where their bytes stopped being text.
        ConversionContext::PieceValue pieces;
    };
    std::vector<PutDataValue> putDataValues;  // indexed by parameter number
    // The text a parameter's value is converted to, sized by the value.
    std::vector<char16_t> parameterBuffer;
    // Indexed by the client's parameter number (describedParameter); the
    // application's IPD records are its own.
    std::vector<std::unique_ptr<DescRecord>> describedParameters;

    // The cursor.
    bool endOfResult = false;
    std::atomic<bool> canceled{false};
    int enFetch = 0;                 // 0 none yet, 1 SQLFetch, 2 SQLExtendedFetch, 3 SQLFetchScroll
    SQLULEN rowsFetched = 0;         // rows read from the result so far
    SQLULEN rowGeneration = 0;       // changes with every row the cursor is on
    SQLLEN rowsetFirst = 0;          // result row (from 1) of the rowset's first row
    SQLULEN rowsetRows = 0;          // rows in the current rowset
    SQLLEN currentRow = 0;           // result row the application is on (SQLSetPos)
    SQLLEN javaRow = 0;              // result row the Java cursor is on
    // The result set's getRawData, looked up once per result, for SQLGetData.
    _jmethodID *rawDataMethod = nullptr;
    // Reads the rows of the fetch; made at the first one.
    std::unique_ptr<RowsetReader> rowsetReader;
    std::vector<int> readColumns;    // the columns of its reads
    SQLULEN aheadRows = 0;           // rows of its last read ahead
    // Text of the column SQLGetData converts; its room is kept as the
    // reader's is (RowsetReader::keptBytes).
    std::vector<char16_t> columnText;
    SQLLEN valueLength = 0;
    // The value of a row outside the group read that columnText holds (row 0:
    // none), its length or SQL_NULL_DATA: the next pieces SQLGetData hands
    // out of it need no new read, which copied the whole value per piece.
    SQLLEN columnTextRow = 0;
    int columnTextColumn = 0;
    SQLLEN columnTextLength = 0;
    // The column, C type and row (rowGeneration) SQLGetData read last:
    // pieces go on only while all three stay the same.
    int piecesColumn = 0;
    SQLSMALLINT piecesType = 0;
    SQLULEN piecesRow = 0;
    // Of a value there that is not text: whether it is out whole, and the
    // bytes of a variable bookmark handed out so far.
    bool getDataValueDone = false;
    SQLLEN bookmarkBytesOut = 0;

    // Attributes.
    SQLULEN queryTimeout = 0;
    SQLULEN rowsetSize = 1;          // SQL_ROWSET_SIZE, read by SQLExtendedFetch
    SQLULEN retrieveData = SQL_RD_ON;
    SQLULEN maxRows = 0;
    SQLULEN maxLength = 0;
    SQLULEN noScan = SQL_NOSCAN_OFF;
    SQLULEN useBookmarks = SQL_UB_OFF;
    SQLULEN cursorSensitivity = SQL_INSENSITIVE;
    SQLULEN enableAutoIpd = SQL_TRUE;
    SQLULEN asyncEnable = SQL_ASYNC_ENABLE_OFF;
    SQLPOINTER fetchBookmarkPtr = nullptr;
    JString cursorName;
};

// Gives an application record bound with SQL_C_DEFAULT the description of its
// implementation record and ODBC's default C type of `sqlType`, by default
// that record's SQL type; its buffer stays its own.
void adoptDescription(const DescRecord &implementation, DescRecord &application,
                      SQLSMALLINT sqlType);
void adoptDescription(const DescRecord &implementation, DescRecord &application);
