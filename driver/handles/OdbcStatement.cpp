// Preparing, executing and the parameters of a statement. Every statement
// runs as IPreparedStatement.executeQuery, whatever it is; every parameter
// value goes to Java as text.
#include "handles/OdbcStatement.h"

#include <algorithm>

#include "convert/CTypes.h"
#include "convert/ConversionContext.h"
#include "convert/Converters.h"
#include "diag/JavaErrors.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"
#include "handles/RowsetReader.h"
#include "handles/StatementText.h"
#include "support/Restore.h"
#include "support/Trace.h"
#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IConnection.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IParameterMetaData.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IPreparedStatement.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSet.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSetMetaData.h"

using ParameterMetaData = J_com_orvex_qv_dbc_base_database_IParameterMetaData;
using ResultSetMetaData = J_com_orvex_qv_dbc_base_database_IResultSetMetaData;

namespace {

// The text of an SQL statement argument: the first `length` characters, or
// up to the terminator for SQL_NTS.
std::u16string statementText(const SQLWCHAR *text, SQLINTEGER length)
{
    if (!text)
        throw OdbcError(diag::InvalidNullPointer);
    if (length == SQL_NTS)
        return wide(text);
    if (length < 0)
        throw OdbcError(diag::InvalidStringLength);
    return std::u16string(wide(text), length);
}

QOTString nullText() { return QOTString(static_cast<_jobject *>(nullptr)); }

// Whether a parameter's value comes with SQLPutData, from its indicator in
// the set that the offsets point at.
bool atExecution(const DescRecord &record, const RowOffsets &offsets)
{
    if (!record.indicatorPtr)
        return false;
    const SQLLEN *indicator = reinterpret_cast<const SQLLEN *>(
        reinterpret_cast<const char *>(record.indicatorPtr) + offsets.indicator);
    return *indicator == SQL_DATA_AT_EXEC || *indicator <= SQL_LEN_DATA_AT_EXEC_OFFSET;
}

}  // namespace

// Gives an application record bound with SQL_C_DEFAULT the description of
// its implementation record and ODBC's default C type of `sqlType`; the
// buffer and its length stay the application's.
void adoptDescription(const DescRecord &implementation, DescRecord &application,
                      SQLSMALLINT sqlType)
{
    SQLSMALLINT parameterType = application.parameterType;
    implementation.copyDescriptionTo(application);
    application.parameterType = parameterType;
    application.setConciseType(defaultCType(sqlType));
    application.describedByColumn = true;
}

void adoptDescription(const DescRecord &implementation, DescRecord &application)
{
    adoptDescription(implementation, application,
                     conciseTypeOf(implementation.type, implementation.datetimeIntervalCode));
}

OdbcStatement::OdbcStatement(OdbcConnection *connection, long number)
    : OdbcObject(handleKind), connection(connection), number(number)
{
    cursorName.Format(u"cursor%d", (int)number);
    implicitRowDescriptor = applicationRowDescriptor =
        connection->allocDescriptor(OdbcDesc::ardKind);
    implicitParamDescriptor = applicationParamDescriptor =
        connection->allocDescriptor(OdbcDesc::apdKind);
    implementationRowDescriptor = connection->allocDescriptor(OdbcDesc::irdKind);
    implementationRowDescriptor->statement = this;
    implementationParamDescriptor = connection->allocDescriptor(OdbcDesc::ipdKind);
    conversionContext.rowsFetched = &rowGeneration;
    // The database client counts no rows, whatever a statement changed.
    rowCount = -1;
}

OdbcStatement::~OdbcStatement()
{
    closeStatement();
    dropGetData();
    // An application's descriptor that is current stays with the connection.
    delete implicitRowDescriptor;
    delete implicitParamDescriptor;
    delete implementationRowDescriptor;
    delete implementationParamDescriptor;
    connection->removeStatement(this);
}

void OdbcStatement::setApplicationRowDescriptor(OdbcDesc *descriptor)
{
    OdbcDesc *chosen = descriptor ? descriptor : implicitRowDescriptor;
    if (chosen == applicationRowDescriptor)
        return;
    // The bindings were made through the former descriptor's records; the
    // new one's records are paired at the next fetch.
    applicationRowDescriptor = chosen;
    columnBindings.clear();
    dropGetData();
}

void OdbcStatement::setApplicationParamDescriptor(OdbcDesc *descriptor)
{
    OdbcDesc *chosen = descriptor ? descriptor : implicitParamDescriptor;
    if (chosen == applicationParamDescriptor)
        return;
    applicationParamDescriptor = chosen;
    parameterBindings.clear();
}

void OdbcStatement::releaseDescriptor(OdbcDesc *descriptor)
{
    if (applicationRowDescriptor == descriptor)
        setApplicationRowDescriptor(nullptr);
    if (applicationParamDescriptor == descriptor)
        setApplicationParamDescriptor(nullptr);
}

// --- preparing and executing ------------------------------------------------------

SQLRETURN OdbcStatement::sqlPrepare(SQLWCHAR *text, SQLINTEGER textLength)
{
    return run([&]() -> SQLRETURN {
        std::u16string sql = statementText(text, textLength);
        SQLRETURN code = prepare(sql);
        applicationPrepared = SQL_SUCCEEDED(code);
        return code;
    });
}

// Bindings made before preparing stay: they are paired with the new
// statement's columns and parameters when it runs.
SQLRETURN OdbcStatement::prepare(const std::u16string &text)
{
    closeStatement();
    dropGetData();
    columnBindings.clear();
    parameterBindings.clear();
    describedParameters.clear();
    enFetch = 0;
    // An execution left waiting for data ends here.
    endDataAtExecution();
    parameterCount = markerCount = 0;
    StatementText statement = readStatementText(text);
    procedureCall = statement.procedureCall;
    callReturnsValue = statement.returnsValue;
    traceFlow(u"query=[%s]", text.c_str());
    if (!connection->isConnected())
        return postError(diag::ConnectionDoesNotExist);

    preparedStatement = new PreparedStatement(
        connection->getJavaConnection()->prepareStatement(QOTString(statement.text.c_str())));
    preparedStatement->setQueryTimeout((jint)queryTimeout);
    ResultSetMetaData columns = preparedStatement->getMetaData();
    ParameterMetaData parameters = preparedStatement->getParameterMetaData();
    implementationRowDescriptor->setMetaData(columns, parameters);
    implementationParamDescriptor->setMetaData(columns, parameters);
    callColumns = columns.getColumnCount();
    parameterCount = parameters.getParameterCount();
    // The application counts and binds every marker of a call, also those
    // that only take its values; the client counts the ones it passes.
    markerCount = procedureCall ? std::max(statement.markers, parameterCount) : parameterCount;
    if (markerCount > parameterCount)
        implementationParamDescriptor->getRecord(markerCount);
    columnCount = (SQLSMALLINT)callColumns;
    settleColumns();
    // The driver fills the IPD (SQL_ATTR_AUTO_IPD): each marker's record
    // holds what SQLDescribeParam answers for it.
    implementationParamDescriptor->describeMarkers(
        markerCount, [this](int k) { return markerDescription(k); });
    return returnSuccess();
}

// A call's row fills its markers bound as outputs, leaving no result to
// fetch; with the markers bound all inputs it is the call's result. Which one
// shows only once the markers are bound, mostly after preparing (POCO
// counts the columns before it binds), and the application may bind again
// at any time: until the call runs, the bindings in force decide. Its run
// describes what it leaves, until its cursor closes.
void OdbcStatement::settleColumns()
{
    OdbcDesc &ird = *implementationRowDescriptor;
    // The IRD describes what SQLNumResultCols counts: nothing before a
    // statement is prepared, its columns from then on, also once its
    // cursor closed.
    bool described = preparedStatement || resultSet;
    ird.recordsValid = described;
    if (!described || resultSet)
        return;
    if (procedureCall)
        columnCount = (SQLSMALLINT)(callRowIsResult() ? callColumns : 0);
    if (ird.count == columnCount)
        return;
    if (columnCount == 0)
        ird.freeRecords();
    else
        ird.getRecord(columnCount);
}

SQLRETURN OdbcStatement::sqlExecDirect(SQLWCHAR *text, SQLINTEGER textLength)
{
    return run([&]() -> SQLRETURN {
        std::u16string sql = statementText(text, textLength);
        SQLRETURN code = prepare(sql);
        if (!SQL_SUCCEEDED(code))
            return code;
        code = execute();
        return code == SQL_SUCCESS ? returnSuccess() : traceReturn(code);
    });
}

SQLRETURN OdbcStatement::sqlExecute()
{
    return run([&]() -> SQLRETURN {
        enFetch = 0;
        // A cancel from here on, while the query runs, ends its cursor.
        canceled = false;
        closeCursor();
        // An execution left waiting for data ends here: its next
        // SQLParamData names a parameter again.
        endDataAtExecution();
        SQLRETURN code = execute();
        return code == SQL_SUCCESS ? returnSuccess() : traceReturn(code);
    });
}

SQLRETURN OdbcStatement::execute()
{
    if (!preparedStatement)
        return postError(diag::FunctionSequence);
    if (procedureCall) {
        bindApplicationParameters();
        if (callParameterMissing)
            return postError(diag::CountFieldIncorrect);
    }
    SQLULEN sets = applicationParamDescriptor->arraySize;
    bool takesParameters = parameterCount > 0 || receivesOutputs();
    if (sets > 1 && takesParameters)
        return executeArray(sets);
    // A single set reports in the status array and the processed count as
    // each set of an array does: applications read them however many sets
    // they bind.
    std::size_t recordsBefore = records().size();
    auto reportSet = [&](SQLRETURN code) {
        dataAtExecParam = 0;
        needData = false;
        RowsetReader::giveBackIfLarge(parameterBuffer);
        if (!takesParameters)
            return;
        const OdbcDesc &ipd = *implementationParamDescriptor;
        if (ipd.rowsProcessedPtr)
            *ipd.rowsProcessedPtr = 1;
        if (ipd.arrayStatusPtr)
            *ipd.arrayStatusPtr = code == SQL_ERROR                   ? SQL_PARAM_ERROR
                                  : records().size() > recordsBefore ? SQL_PARAM_SUCCESS_WITH_INFO
                                                                     : SQL_PARAM_SUCCESS;
    };
    SQLRETURN code;
    try {
        code = sendParameters(0);
        if (code == SQL_NEED_DATA)
            return code;
        if (code == SQL_SUCCESS) {
            ResultSet result = preparedStatement->executeQuery();
            setResultSet(result, false);
            if (receivesOutputs())
                code = receiveOutputs(0);
        }
    } catch (...) {
        reportSet(SQL_ERROR);
        throw;
    }
    reportSet(code);
    return code;
}

// Every set of a parameter array runs as its own execution and gets its
// entry in the status array; a failing set does not stop the others. A
// call whose outputs are bound fills each set's outputs from that set's row.
SQLRETURN OdbcStatement::executeArray(SQLULEN sets)
{
    // Several results cannot be one cursor. A call's row is a result only
    // while no output is bound (the columns it was prepared with: its
    // execution leaves the statement without columns).
    bool receives = receivesOutputs();
    if (!receives && (procedureCall ? callColumns : columnCount) > 0)
        return postError(SQL_ERROR, diag::OptionalFeature.state,
                         u"Optional feature not implemented: parameter arrays with a statement "
                         u"that returns rows",
                         0);
    bindApplicationParameters();
    // Each set's indicators, where the bind offset and type put them (pyodbc
    // binds offsets from a null base and gives the base as the bind offset).
    OdbcDesc &apd = *applicationParamDescriptor;
    for (SQLULEN set = 0; set < sets; ++set) {
        RowOffsets offsets = rowOffsets(apd.bindOffsetPtr, apd.bindType, 0, set);
        for (const Binding &binding : parameterBindings)
            if (atExecution(*binding.application, offsets))
                return postError(SQL_ERROR, diag::OptionalFeature.state,
                                 u"Optional feature not implemented: data at execution in a "
                                 u"parameter array",
                                 0);
    }
    OdbcDesc &ipd = *implementationParamDescriptor;
    SQLUSMALLINT *status = ipd.arrayStatusPtr;
    SQLULEN *processed = ipd.rowsProcessedPtr;
    SQLUSMALLINT *operations = apd.arrayStatusPtr;
    if (processed)
        *processed = 0;
    SQLULEN ran = 0, failed = 0;
    for (SQLULEN set = 0; set < sets; ++set) {
        if (operations && operations[set] == SQL_PARAM_IGNORE) {
            if (status)
                status[set] = SQL_PARAM_UNUSED;
            continue;
        }
        std::size_t before = records().size();
        SQLRETURN code;
        try {
            dataAtExecParam = 0;
            code = sendParameters(set);
            if (code == SQL_SUCCESS) {
                ResultSet result = preparedStatement->executeQuery();
                if (receives) {
                    setResultSet(result, false);
                    code = receiveOutputs(set);
                } else {
                    result.close();
                }
            }
        } catch (const OdbcError &) {
            code = recordCaughtException();  // carries its own row and column
        } catch (const std::bad_alloc &) {
            code = recordCaughtException();
        } catch (...) {
            // The database's failure of one set names that set, as the
            // diagnostics of its conversions do.
            JavaFailure failure = describeCurrentBridgeException();
            code = postError(SQL_ERROR, failure.state.getString(), failure.message,
                             failure.nativeError, (SQLLEN)set + 1);
        }
        ++ran;
        if (processed)
            *processed = set + 1;
        if (code == SQL_ERROR)
            ++failed;
        if (status)
            status[set] = code == SQL_ERROR             ? SQL_PARAM_ERROR
                          : records().size() > before ? SQL_PARAM_SUCCESS_WITH_INFO
                                                      : SQL_PARAM_SUCCESS;
    }
    dataAtExecParam = 0;
    RowsetReader::giveBackIfLarge(parameterBuffer);
    // Without a status array the application cannot learn which set
    // failed, and most take SQL_SUCCESS_WITH_INFO for success: a refused
    // set would be lost unnoticed. The sets that succeeded stay stored.
    if (failed > 0 && (failed == ran || !status))
        return SQL_ERROR;
    return failed ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN OdbcStatement::sendParameters(SQLULEN set)
{
    int n = parameterCount;
    if (n == 0)
        return SQL_SUCCESS;
    OdbcDesc &apd = *applicationParamDescriptor;
    // Also between two pieces of data at execution: the application may
    // have changed the descriptor meanwhile.
    bindApplicationParameters();
    for (int i = 1; i <= n; ++i) {
        if (parameterBindings.find(applicationParameter(i)))
            continue;
        // Only a procedure call has outputs: in any other statement an
        // output parameter stands where the statement takes a value.
        const DescRecord *implementation = implementationParamDescriptor->findRecord(i);
        if (!procedureCall && implementation && implementation->parameterType == SQL_PARAM_OUTPUT)
            return postError(diag::InvalidParameterType);
        return postError(diag::CountFieldIncorrect);
    }
    if (dataAtExecParam == 0) {
        // A new execution. Which parameters come with SQLPutData is read
        // from their indicators at every execution: the application may
        // change them in between.
        RowOffsets offsets = rowOffsets(apd.bindOffsetPtr, apd.bindType, 0, set);
        for (const Binding &binding : parameterBindings) {
            DescRecord &record = *binding.application;
            record.dataAtExecution = atExecution(record, offsets);
            record.dataSupplied = false;
        }
        putDataValues.assign(n + 1, PutDataValue{});
        dataAtExecParam = 1;
    }
    for (int i = dataAtExecParam; i <= n; ++i) {
        const Binding &binding = *parameterBindings.find(applicationParameter(i));
        DescRecord &record = *binding.application;
        if (record.dataAtExecution) {
            dataAtExecParam = (SQLUSMALLINT)i;
            if (!record.dataSupplied) {
                needData = true;
                return SQL_NEED_DATA;
            }
            record.dataSupplied = false;
            PutDataValue &value = putDataValues[i];
            // Whole now: bytes that are no text (a value that ends in the
            // middle of a character or unit among them) and a surrogate
            // without its pair (the pieces may split a pair) are refused, as
            // from a bound buffer.
            if (!value.isNull) {
                conversionContext.rowNumber = (SQLLEN)set + 1;
                conversionContext.columnNumber = binding.number;
                if (record.conciseType == SQL_C_WCHAR && !value.pieces.unfinished.empty())
                    return conversionContext.failHalfUnit(value.pieces.bytes);
                SQLLEN invalidAt =
                    record.conciseType == SQL_C_CHAR ? value.pieces.firstInvalidByte() : -1;
                if (invalidAt >= 0)
                    return conversionContext.failNotText(invalidAt);
                SQLLEN unpairedAt = unpairedSurrogate(value.text.data(), (SQLLEN)value.text.size());
                if (unpairedAt >= 0)
                    return conversionContext.failNotUtf16(unpairedAt);
            }
            if (value.isNull)
                preparedStatement->setParameter(i, nullText());
            else
                preparedStatement->setParameter(
                    i, QOTString(reinterpret_cast<const unsigned short *>(value.text.data()),
                                 (int)value.text.size()));
            value = PutDataValue{};
            continue;
        }
        SQLRETURN code = sendParameter(binding, set, i);
        if (code == SQL_ERROR)
            return code;
    }
    return SQL_SUCCESS;
}

// Converts one parameter of a set into text and sends it. A value whose
// conversion fails is not sent: the execution answers the conversion's
// diagnostic.
SQLRETURN OdbcStatement::sendParameter(const Binding &binding, SQLULEN set, int clientNumber)
{
    DescRecord &application = *binding.application;
    OdbcDesc &apd = *applicationParamDescriptor;
    RowOffsets offsets = rowOffsets(apd.bindOffsetPtr, apd.bindType, application.elementSize, set);
    conversionContext.setSourceOffsets(&offsets.data, &offsets.indicator);
    conversionContext.setTargetOffsets(nullptr, nullptr);
    conversionContext.rowNumber = (SQLLEN)set + 1;
    conversionContext.columnNumber = binding.number;
    void *data = conversionContext.sourceData(application);
    SQLLEN *indicator = conversionContext.sourceIndicator(application);
    // The client passes every argument by its place: a routine's default
    // cannot be asked for.
    if (indicator && *indicator == SQL_DEFAULT_PARAM)
        return postError(diag::InvalidDefaultParameter, (SQLLEN)set + 1, binding.number);
    // A text of length 0 has no bytes to point at: editing tools bind an
    // empty text with a null pointer. It is the empty string, not NULL,
    // wherever a text would be taken.
    Converter converter = binding.implementation->converter;
    if (!data && (application.conciseType == SQL_C_CHAR || application.conciseType == SQL_C_WCHAR) &&
        converter && converter != convUnsupported) {
        const SQLLEN *length = conversionContext.sourceOctetLength(application);
        if (!length)
            length = indicator;
        if (length && *length == 0) {
            preparedStatement->setParameter(clientNumber, QOTString(u""));
            return SQL_SUCCESS;
        }
    }
    // Without a value or SQL NULL the parameter has nothing to send, and the
    // client would run with the value it was last given.
    if (!data && !(indicator && *indicator == SQL_NULL_DATA))
        return postError(diag::CountFieldIncorrect, (SQLLEN)set + 1, binding.number);

    SQLLEN length = 0;
    SQLRETURN code = convertParameter(application, *binding.implementation,
                                      parameterCharacters(conversionContext, application), length);
    conversionContext.setSourceOffsets(nullptr, nullptr);
    if (code == SQL_ERROR)
        return code;
    if (length == SQL_NULL_DATA)
        preparedStatement->setParameter(clientNumber, nullText());
    else
        preparedStatement->setParameter(
            clientNumber,
            QOTString(reinterpret_cast<const unsigned short *>(parameterBuffer.data()),
                      (int)length));
    return SQL_SUCCESS;
}

// Runs the parameter's converter into the statement's text buffer, made
// large enough for the whole value; `length` receives the characters written
// or SQL_NULL_DATA. The buffer follows the value: the size of the column it
// goes to, declared or described, may be a billion characters.
SQLRETURN OdbcStatement::convertParameter(DescRecord &application, DescRecord &target,
                                          SQLLEN sourceChars, SQLLEN &length)
{
    // The character converters judge the fit with the terminator counted,
    // and narrow text with one character more: a text written whole must
    // not warn of a cut. A text too long for its column is the database's
    // to refuse (22001).
    constexpr SQLLEN judgedBeyondText = 2;
    // The text of a number, a date or an interval is short.
    constexpr SQLLEN convertedTextRoom = 3092;
    SQLLEN capacity = std::max(convertedTextRoom, std::max<SQLLEN>(sourceChars, 0) + judgedBeyondText);
    if (parameterBuffer.size() < (std::size_t)capacity + 1)
        parameterBuffer.resize((std::size_t)capacity + 1);
    Restore<SQLULEN> keptLength(target.length);
    Restore<SQLPOINTER> keptData(target.dataPtr);
    Restore<SQLLEN *> keptIndicator(target.indicatorPtr);
    target.length = (SQLULEN)capacity;
    target.dataPtr = parameterBuffer.data();
    target.indicatorPtr = &length;
    length = 0;
    Converter converter = target.converter ? target.converter : convUnsupported;
    SQLRETURN code = converter(conversionContext, application, target);
    if (length != SQL_NULL_DATA)
        length = std::min(std::max<SQLLEN>(length, 0), capacity);
    return code;
}

void OdbcStatement::bindApplicationParameters()
{
    OdbcDesc &apd = *applicationParamDescriptor;
    OdbcDesc &ipd = *implementationParamDescriptor;
    if (parameterBindings.pairedAt(apd.revision(), ipd.revision()))
        return;
    parameterBindings.clear();
    if (procedureCall) {
        bindCallParameters();
    } else {
        int last = std::min<int>(parameterCount, apd.count);
        for (int i = 1; i <= last; ++i) {
            DescRecord *record = apd.findRecord(i);
            if (record && record->ready)
                bindParameterRecord(i, *record);
        }
    }
    parameterBindings.markPaired(apd.revision(), ipd.revision());
}

void OdbcStatement::bindParameterRecord(int number, DescRecord &application, int clientNumber)
{
    OdbcDesc &ipd = *implementationParamDescriptor;
    int described = clientNumber ? clientNumber : number;
    if (!ipd.hasParameterMetaData() || described > parameterCount)
        return;
    // Output parameters are not sent: only a procedure call fills them.
    if (ipd.getRecord(number)->parameterType == SQL_PARAM_OUTPUT)
        return;
    // The value is converted for the parameter as the database describes
    // it (an application that numbers a call's arguments from 1 passes
    // another parameter than its marker's); the IPD record stays as the
    // application wrote it.
    DescRecord &target = describedParameter(described);
    if (application.conciseType == SQL_C_DEFAULT)
        adoptParameterDescription(number, target, application);
    target.converter = selectConverter(application, target);
    application.elementSize = elementSize(application.conciseType, application.bufferLength());
    parameterBindings.findOrInsert(number) = Binding{number, &target, &application};
}

// SQL_C_DEFAULT of a parameter stands for the C type of the SQL type that
// the application gave it, which is what its buffer holds; of the
// database's type only where the application gave none. The rest of the
// description is the database's, as for a column.
void OdbcStatement::adoptParameterDescription(int number, const DescRecord &described,
                                              DescRecord &application) const
{
    const DescRecord *given = implementationParamDescriptor->findRecord(number);
    const DescRecord &typed = given && given->setByApplication ? *given : described;
    adoptDescription(described, application, conciseTypeOf(typed.type, typed.datetimeIntervalCode));
}

DescRecord &OdbcStatement::describedParameter(int parameter)
{
    if (describedParameters.size() <= (std::size_t)parameter)
        describedParameters.resize((std::size_t)parameter + 1);
    std::unique_ptr<DescRecord> &record = describedParameters[parameter];
    if (!record) {
        record = std::make_unique<DescRecord>();
        record->implementation = true;
    }
    if (!record->ready)
        implementationParamDescriptor->describeParameter(parameter, *record);
    return *record;
}

int OdbcStatement::applicationParameter(int k) const
{
    if (!procedureCall)
        return k;
    return k >= 1 && k <= (int)callInputs.size() ? callInputs[k - 1] : 0;
}

// Pairs a procedure call's parameters, bound without gaps from number 1, in
// their order. An input/output parameter beyond the row's columns stays an
// input (ODBC 2's SQLSetParam binds every parameter so); an output one has
// nothing to receive, and the execution answers 07002, as it does for a
// gap. The return value's marker passes nothing to the routine: bound as an
// input it holds a place (pyodbc binds every marker so), and the row is the
// call's result.
OdbcStatement::CallPairing OdbcStatement::pairCallMarkers() const
{
    const OdbcDesc &apd = *applicationParamDescriptor;
    const OdbcDesc &ipd = *implementationParamDescriptor;
    CallPairing pairing;
    auto bound = [&](int i) {
        const DescRecord *application = apd.findRecord(i);
        return application && application->ready;
    };
    int last = apd.count;
    while (last > 0 && !bound(last))
        --last;
    pairing.lastBound = last;
    // An application that binds no more markers than the routine takes
    // arguments numbers them from 1, the return value's marker the first
    // argument: that is how the call's markers were counted before the
    // return value's was.
    bool returnMarker = callReturnsValue && last > parameterCount;
    for (int i = 1; i <= last; ++i) {
        // A marker bound to nothing before a bound one: the parameters
        // after it would take the wrong places, their outputs unwritten.
        if (!bound(i)) {
            pairing.missing = true;
            return pairing;
        }
        const DescRecord *implementation = ipd.findRecord(i);
        SQLSMALLINT direction = implementation ? implementation->parameterType : SQL_PARAM_INPUT;
        if (direction == SQL_PARAM_OUTPUT || direction == SQL_PARAM_INPUT_OUTPUT) {
            if ((int)pairing.outputs.size() < callColumns)
                pairing.outputs.push_back(i);
            else if (direction == SQL_PARAM_OUTPUT)
                pairing.missing = true;
        }
        if (i == 1 && returnMarker)
            continue;
        if (direction != SQL_PARAM_OUTPUT && (int)pairing.inputs.size() < parameterCount)
            pairing.inputs.push_back(i);
    }
    return pairing;
}

// The row is the result where no bound marker takes it. Before anything is
// bound a call with markers describes no columns: POCO counts them then,
// and binds its outputs after.
bool OdbcStatement::callRowIsResult() const
{
    CallPairing pairing = pairCallMarkers();
    return !pairing.missing && pairing.outputs.empty() &&
           (pairing.lastBound > 0 || markerCount == 0);
}

void OdbcStatement::bindCallParameters()
{
    CallPairing pairing = pairCallMarkers();
    callParameterMissing = pairing.missing;
    callInputs = std::move(pairing.inputs);
    callOutputs = std::move(pairing.outputs);
    for (std::size_t k = 0; k < callInputs.size(); ++k)
        bindParameterRecord(callInputs[k], *applicationParamDescriptor->findRecord(callInputs[k]),
                            (int)k + 1);
}

SQLRETURN OdbcStatement::sqlBindParameter(SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                                          SQLSMALLINT valueType, SQLSMALLINT parameterType,
                                          SQLULEN columnSize, SQLSMALLINT decimalDigits,
                                          SQLPOINTER value, SQLLEN bufferLength,
                                          SQLLEN *indicator)
{
    return run([&]() -> SQLRETURN {
        if (parameter < 1)
            return postError(diag::InvalidParameterNumber);
        // Codes that ODBC does not define are refused as ODBC says; those
        // it defines and the driver cannot send are "not capable".
        if (inputOutputType != SQL_PARAM_INPUT && inputOutputType != SQL_PARAM_INPUT_OUTPUT &&
            inputOutputType != SQL_PARAM_OUTPUT)
            return postError(diag::InvalidParameterType);
        if (!findCType(valueType))
            return postInvalidType(diag::InvalidApplicationType, valueType);
        if (!isOdbcSqlType(parameterType))
            return postInvalidType(diag::InvalidSqlType, parameterType);
        SQLSMALLINT cType =
            valueType == SQL_C_DEFAULT ? defaultCType(parameterType) : valueType;
        if (!acceptedForParameter(cType))
            return postError(diag::DriverNotCapable);

        DescRecord &application = *applicationParamDescriptor->getRecord(parameter);
        // TYPE is the C type: the counted text layout is never taken for an
        // application's character buffer.
        application.setConciseType(cType);
        application.dataPtr = value;
        application.length = (SQLULEN)bufferLength;
        application.octetLength = bufferLength;
        application.octetLengthPtr = application.indicatorPtr = indicator;
        application.dataAtExecution = application.dataSupplied = false;
        application.ready = true;
        applicationParamDescriptor->changed();

        DescRecord &implementation = *implementationParamDescriptor->getRecord(parameter);
        implementation.setConciseType(parameterType);
        implementation.parameterType = inputOutputType;
        implementation.ready = false;
        implementation.setByApplication = true;
        implementationParamDescriptor->changed();
        implementation.setColumnSize(columnSize, decimalDigits);
        return returnSuccess();
    });
}

SQLRETURN OdbcStatement::postInvalidType(const SqlStateText &text, SQLSMALLINT type)
{
    JString message;
    message.Format(text.message, (int)type);
    return postError(SQL_ERROR, text.state, message, 0);
}

SQLRETURN OdbcStatement::sqlSetParam(SQLUSMALLINT parameter, SQLSMALLINT valueType,
                                     SQLSMALLINT parameterType, SQLULEN columnSize,
                                     SQLSMALLINT decimalDigits, SQLPOINTER value,
                                     SQLLEN *indicator)
{
    return sqlBindParameter(parameter, SQL_PARAM_INPUT_OUTPUT, valueType, parameterType,
                            columnSize, decimalDigits, value, SQL_SETPARAM_VALUE_MAX, indicator);
}

// --- data at execution --------------------------------------------------------------

SQLRETURN OdbcStatement::sqlParamData(SQLPOINTER *value)
{
    return run([&]() -> SQLRETURN {
        if (!needData)
            return postError(diag::ParamDataSequence);
        DescRecord *record =
            applicationParamDescriptor->findRecord(applicationParameter(dataAtExecParam));
        if (!record || dataAtExecParam > parameterCount)
            return postError(diag::ParamDataGeneralError);
        if (!valueAsked) {
            // The application learns which parameter wants its data.
            valueAsked = true;
            if (value)
                *value = record->dataPtr;
            return traceReturn(SQL_NEED_DATA);
        }
        if (!record->dataSupplied) {
            // No SQLPutData for this parameter: its value is SQL NULL.
            putDataValues[dataAtExecParam].isNull = true;
            record->dataSupplied = true;
        }
        valueAsked = false;
        SQLRETURN code = execute();
        if (code == SQL_NEED_DATA) {
            valueAsked = true;
            if (value)
                *value = applicationParamDescriptor
                             ->findRecord(applicationParameter(dataAtExecParam))
                             ->dataPtr;
            return traceReturn(code);
        }
        return code == SQL_SUCCESS ? returnSuccess() : traceReturn(code);
    });
}

// Every piece is converted as the parameter's value and added to the text
// of the pieces before it; the joined text is sent. A refused piece ends the
// execution, as the Driver Manager does: nothing of the set is sent, and the
// statement runs again from SQLExecute.
SQLRETURN OdbcStatement::sqlPutData(SQLPOINTER data, SQLLEN length)
{
    return run([&]() -> SQLRETURN {
        if (!needData || !valueAsked)
            return postError(diag::PutDataSequence);
        SQLRETURN code;
        try {
            code = putPiece(data, length);
        } catch (...) {
            endDataAtExecution();
            throw;
        }
        if (code == SQL_ERROR)
            endDataAtExecution();
        return code;
    });
}

SQLRETURN OdbcStatement::putPiece(SQLPOINTER data, SQLLEN length)
{
    // Any other negative length would have the piece read up to a
    // terminator it need not have.
    if (length < 0 && length != SQL_NTS && length != SQL_NULL_DATA && length != SQL_DEFAULT_PARAM)
        return postError(diag::InvalidStringLength);
    if (!data && length != 0 && length != SQL_NULL_DATA && length != SQL_DEFAULT_PARAM)
        return postError(diag::InvalidNullPointer);
    // The client takes a value for every parameter: none has a default.
    if (length == SQL_DEFAULT_PARAM)
        return postError(diag::InvalidDefaultParameter);
    bindApplicationParameters();
    const Binding *binding = parameterBindings.find(applicationParameter(dataAtExecParam));
    if (!binding || dataAtExecParam > parameterCount)
        return postError(diag::PutDataGeneralError);
    DescRecord &application = *binding->application;
    PutDataValue &value = putDataValues[dataAtExecParam];
    // Only text and bytes come in pieces. A number's or a date's length is
    // not read, so behind a null pointer there is no value at all; for text
    // a null pointer with a length of 0 is an empty piece.
    bool inPieces = application.conciseType == SQL_C_CHAR ||
                    application.conciseType == SQL_C_WCHAR ||
                    application.conciseType == SQL_C_BINARY;
    if (!inPieces && !data && length != SQL_NULL_DATA)
        return postError(diag::InvalidNullPointer);
    if (application.dataSupplied) {
        // NULL is the whole value: no piece goes before or after it.
        if (value.isNull || length == SQL_NULL_DATA)
            return postError(diag::NullInPieces);
        if (!inPieces)
            return postError(diag::PiecesOfFixedData);
    }
    application.dataSupplied = true;
    if (length == SQL_NULL_DATA) {
        value.isNull = true;
        return returnSuccess();
    }
    // The piece stands for the bound buffer and its indicator; a terminated
    // piece is read to its terminator, whatever the bound buffer's length.
    DescRecord piece = application;
    SQLLEN pieceLength = length;
    piece.dataPtr = data;
    piece.indicatorPtr = piece.octetLengthPtr = &pieceLength;
    piece.octetLength = std::max<SQLLEN>(length, 0);
    conversionContext.setSourceOffsets(nullptr, nullptr);
    conversionContext.setTargetOffsets(nullptr, nullptr);
    conversionContext.rowNumber = 1;
    conversionContext.columnNumber = dataAtExecParam;
    // A character (or UTF-16 unit) split between two pieces is converted
    // whole, with the next piece; so is a surrogate pair: the joined value is
    // checked when it is sent.
    Restore<ConversionContext::PieceValue *> keptPieces(conversionContext.pieceValue);
    conversionContext.pieceValue = &value.pieces;
    SQLLEN written = 0;
    SQLRETURN code = convertParameter(
        piece, *binding->implementation,
        parameterCharacters(conversionContext, piece) + (SQLLEN)value.pieces.unfinished.size(),
        written);
    if (code == SQL_ERROR)
        return traceReturn(code);
    // A piece is never NULL: that would take SQL_NULL_DATA, handled above.
    if (written > 0)
        value.text.append(parameterBuffer.data(), (std::size_t)written);
    return returnSuccess();
}

// Ends an execution waiting for data at execution: the pieces put so far are
// dropped, and SQLParamData and SQLPutData answer HY010 until the next.
void OdbcStatement::endDataAtExecution()
{
    needData = valueAsked = false;
    dataAtExecParam = 0;
    putDataValues.clear();
}

// --- parameter description --------------------------------------------------------

SQLRETURN OdbcStatement::sqlNumParams(SQLSMALLINT *count)
{
    return run([&]() -> SQLRETURN {
        if (count)
            *count = (SQLSMALLINT)(preparedStatement ? markerCount : 0);
        return returnSuccess();
    });
}

SQLRETURN OdbcStatement::sqlDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT *dataType,
                                          SQLULEN *parameterSize, SQLSMALLINT *decimalDigits,
                                          SQLSMALLINT *nullable)
{
    return run([&]() -> SQLRETURN {
        ParameterMetaData *parameters = implementationParamDescriptor->parameterMeta();
        if (!preparedStatement || !parameters)
            return postError(diag::FunctionSequence);
        if (parameter < 1 || parameter > markerCount)
            return postError(diag::InvalidDescriptorIndex);
        MarkerDescription d = markerDescription(parameter);
        if (dataType)
            *dataType = applicationType(d.type);
        if (parameterSize)
            *parameterSize = d.size;
        if (decimalDigits)
            *decimalDigits = d.digits;
        if (nullable)
            *nullable = d.nullable;
        return returnSuccess();
    });
}

OdbcStatement::MarkerSource OdbcStatement::markerSource(int parameter) const
{
    // A call's markers: the return value's, the client's parameters, and
    // the outputs after them, which take the row's columns in their
    // order after the return value.
    int returnMarkers = callReturnsValue ? 1 : 0;
    int argument = parameter - returnMarkers;
    if (parameter <= returnMarkers)
        return {0, 1};
    if (argument > parameterCount)
        return {0, returnMarkers + argument - parameterCount};
    return {argument, 0};
}

MarkerDescription OdbcStatement::markerDescription(int parameter)
{
    OdbcDesc &ipd = *implementationParamDescriptor;
    MarkerSource source = markerSource(parameter);
    if (source.argument)
        return ipd.parameterDescription(source.argument);
    // A column the row lacks is unknown.
    if (ipd.resultMetaData() && source.column <= callColumns)
        return ipd.columnMarkerDescription(source.column);
    return {};
}

// --- the result set -----------------------------------------------------------------

void OdbcStatement::setResultSet(ResultSet &result, bool fromCatalog)
{
    resultSet = new ResultSet(result);
    rawDataMethod = nullptr;
    ResultSetMetaData columns = resultSet->getMetaData();
    int resultColumns = columns.getColumnCount();
    if (fromCatalog || !preparedStatement) {
        columnBindings.clear();
        ParameterMetaData noParameters(static_cast<_jobject *>(nullptr));
        implementationRowDescriptor->setMetaData(columns, noParameters);
    } else {
        // A call prepared without columns has them where its row is its result.
        if (implementationRowDescriptor->count < resultColumns)
            implementationRowDescriptor->getRecord(resultColumns);
        implementationRowDescriptor->describeAllColumns();
    }
    if (bookmarksOn())
        describeBookmark(*implementationRowDescriptor->bookmarkRecord());
    conversionContext.setSourceOffsets(nullptr, nullptr);
    columnCount = (SQLSMALLINT)resultColumns;
    enFetch = 0;
    endOfResult = false;
    rowsFetched = 0;
    ++rowGeneration;
    rowsetFirst = 0;
    rowsetRows = 0;
    currentRow = 0;
    javaRow = 0;
    aheadRows = 0;
    columnTextRow = 0;
    RowsetReader::giveBackIfLarge(columnText);
    if (rowsetReader)
        rowsetReader->discard();
}

void OdbcStatement::dropGetData()
{
    delete getDataDescriptor;
    getDataDescriptor = nullptr;
    getDataBindings.clear();
}

// --- the rest ---------------------------------------------------------------------------

// Reaches the statement without the connection's lock: a fetch loop on
// another thread stops at its next fetch. During data at execution it ends
// the execution.
SQLRETURN OdbcStatement::sqlCancel()
{
    return guarded([&]() -> SQLRETURN {
        if (needData)
            endDataAtExecution();
        else
            canceled = true;
        return traceReturn(SQL_SUCCESS);
    });
}

void OdbcStatement::releaseJavaObjects()
{
    endDataAtExecution();
    closeStatement();
    rowsetReader.reset();
    parameterBindings.clear();
    describedParameters.clear();
    implementationRowDescriptor->dropMetaData();
    implementationParamDescriptor->dropMetaData();
}

SQLRETURN OdbcStatement::sqlBulkOperations(SQLSMALLINT)
{
    return run([&] { return postError(diag::OptionalFeature); });
}

SQLRETURN OdbcStatement::sqlRowCount(SQLLEN *count)
{
    return run([&]() -> SQLRETURN {
        if (count)
            *count = rowCount;
        return returnSuccess();
    });
}

SQLRETURN OdbcStatement::sqlMoreResults()
{
    return run([&] { return traceReturn(SQL_NO_DATA); });
}
