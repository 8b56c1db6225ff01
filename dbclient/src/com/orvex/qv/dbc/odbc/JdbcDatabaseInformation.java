package com.orvex.qv.dbc.odbc;

import com.orvex.base.dom.Element;
import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IDatabaseInformation;
import java.sql.DatabaseMetaData;
import java.sql.SQLException;
import java.util.Locale;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Document;

/**
 * IDatabaseInformation answered from the JDBC database metadata, member for member.
 * Function lists are given as comma-separated upper-case names, as the driver reads them.
 * The database has neither catalogs nor schemas, whatever the embedded database offers:
 * the members about them answer no support and no name length.
 */
final class JdbcDatabaseInformation implements IDatabaseInformation {
    private static final String AGGREGATE_FUNCTIONS = "ALL,AVG,COUNT,DISTINCT,MAX,MIN,SUM";

    private final DatabaseMetaData metaData;

    JdbcDatabaseInformation(DatabaseMetaData metaData) {
        this.metaData = metaData;
    }

    /** Reads one function list of the metadata. */
    private interface FunctionList {
        String read(DatabaseMetaData metaData) throws SQLException;
    }

    private String functionList(FunctionList list) throws DatabaseException {
        return Jdbc.call(() -> {
            String names = list.read(metaData);
            return names == null ? "" : names.toUpperCase(Locale.ROOT);
        });
    }

    @Override
    public boolean supportsStatementPooling() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsStatementPooling());
    }

    @Override
    public boolean supportsSavepoints() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSavepoints());
    }

    @Override
    public boolean supportsOrderByUnrelated() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOrderByUnrelated());
    }

    @Override
    public boolean supportsSubqueriesInQuantifieds() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSubqueriesInQuantifieds());
    }

    @Override
    public boolean supportsSchemasInProcedureCalls() {
        return false;
    }

    @Override
    public boolean supportsPositionedUpdate() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsPositionedUpdate());
    }

    @Override
    public String getExtraNameCharacters() throws DatabaseException {
        return Jdbc.call(() -> metaData.getExtraNameCharacters());
    }

    @Override
    public String getTimeDateFunctions() throws DatabaseException {
        return functionList(DatabaseMetaData::getTimeDateFunctions);
    }

    @Override
    public boolean supportsOpenCursorsAcrossCommit() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOpenCursorsAcrossCommit());
    }

    /** JDBC has no list of aggregates; these are SQL's own. */
    @Override
    public String getAggregateFunctions() {
        return AGGREGATE_FUNCTIONS;
    }

    @Override
    public String getSystemFunctions() throws DatabaseException {
        return functionList(DatabaseMetaData::getSystemFunctions);
    }

    @Override
    public boolean supportsTableCorrelationNames() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsTableCorrelationNames());
    }

    @Override
    public boolean supportsSubqueriesInIns() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSubqueriesInIns());
    }

    @Override
    public boolean supportsNamedParameters() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsNamedParameters());
    }

    @Override
    public boolean supportsMultipleOpenResults() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsMultipleOpenResults());
    }

    @Override
    public String getSearchStringEscape() throws DatabaseException {
        return Jdbc.call(() -> metaData.getSearchStringEscape());
    }

    @Override
    public String getStringFunctions() throws DatabaseException {
        return functionList(DatabaseMetaData::getStringFunctions);
    }

    @Override
    public boolean supportsSubqueriesInExists() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSubqueriesInExists());
    }

    @Override
    public boolean supportsStoredProcedures() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsStoredProcedures());
    }

    @Override
    public boolean supportsNonNullableColumns() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsNonNullableColumns());
    }

    @Override
    public boolean supportsPositionedDelete() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsPositionedDelete());
    }

    @Override
    public boolean supportsOuterJoins() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOuterJoins());
    }

    @Override
    public boolean supportsMultipleTransactions() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsMultipleTransactions());
    }

    @Override
    public boolean supportsMultipleResultSets() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsMultipleResultSets());
    }

    @Override
    public boolean supportsTransactions() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsTransactions());
    }

    @Override
    public boolean supportsSelectForUpdate() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSelectForUpdate());
    }

    @Override
    public boolean supportsSubqueriesInComparisons() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsSubqueriesInComparisons());
    }

    /**
     * Identifiers are not case-sensitive, and the catalog queries match names without regard
     * to case (JdbcDatabaseMetaData): an application may name a table in any case, the case
     * it was created in among them. The database keeps unquoted names in lower case; telling
     * applications upper case would have them look for names the catalog does not hold.
     */
    @Override
    public boolean supportsMixedCaseIdentifiers() {
        return true;
    }

    @Override
    public String getNumericFunctions() throws DatabaseException {
        return functionList(DatabaseMetaData::getNumericFunctions);
    }

    @Override
    public String getIdentifierQuoteString() throws DatabaseException {
        return Jdbc.call(() -> metaData.getIdentifierQuoteString());
    }

    @Override
    public int getMaxRowSize() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxRowSize());
    }

    @Override
    public int getMaxStatements() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxStatements());
    }

    /** The database's description as a DOM element of the client's document model. */
    @Override
    public Element getXMLData() throws DatabaseException {
        return Jdbc.call(() -> {
            Document document = DocumentBuilderFactory.newInstance().newDocumentBuilder().newDocument();
            org.w3c.dom.Element information = document.createElement("databaseInformation");
            information.setAttribute("productName", metaData.getDatabaseProductName());
            information.setAttribute("productVersion", metaData.getDatabaseProductVersion());
            information.setAttribute("driverName", metaData.getDriverName());
            information.setAttribute("driverVersion", metaData.getDriverVersion());
            document.appendChild(information);
            return (Element) DomForwarder.wrap(information);
        });
    }

    @Override
    public boolean supportsGroupBy() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsGroupBy());
    }

    @Override
    public String getSQLKeywords() throws DatabaseException {
        return Jdbc.call(() -> metaData.getSQLKeywords());
    }

    @Override
    public boolean supportsUnionAll() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsUnionAll());
    }

    @Override
    public boolean supportsUnion() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsUnion());
    }

    @Override
    public boolean supportsGetGeneratedKeys() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsGetGeneratedKeys());
    }

    @Override
    public boolean supportsLikeEscapeClause() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsLikeEscapeClause());
    }

    @Override
    public boolean supportsGroupByUnrelated() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsGroupByUnrelated());
    }

    @Override
    public boolean supportsGroupByBeyondSelect() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsGroupByBeyondSelect());
    }

    @Override
    public boolean supportsColumnAliasing() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsColumnAliasing());
    }

    @Override
    public boolean supportsFullOuterJoins() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsFullOuterJoins());
    }

    @Override
    public boolean supportsExtendedSQLGrammar() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsExtendedSQLGrammar());
    }

    @Override
    public boolean supportsExpressionsInOrderBy() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsExpressionsInOrderBy());
    }

    @Override
    public boolean supportsCoreSQLGrammar() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsCoreSQLGrammar());
    }

    @Override
    public boolean supportsAlterTableWithDropColumn() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsAlterTableWithDropColumn());
    }

    @Override
    public boolean supportsANSI92IntermediateSQL() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsANSI92IntermediateSQL());
    }

    @Override
    public boolean supportsCatalogsInProcedureCalls() {
        return false;
    }

    @Override
    public boolean supportsANSI92FullSQL() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsANSI92FullSQL());
    }

    @Override
    public boolean supportsANSI92EntryLevelSQL() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsANSI92EntryLevelSQL());
    }

    @Override
    public boolean supportsAlterTableWithAddColumn() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsAlterTableWithAddColumn());
    }

    @Override
    public boolean supportsMinimumSQLGrammar() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsMinimumSQLGrammar());
    }

    @Override
    public boolean supportsBatchUpdates() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsBatchUpdates());
    }

    @Override
    public boolean supportsLimitedOuterJoins() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsLimitedOuterJoins());
    }

    @Override
    public boolean supportsCorrelatedSubqueries() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsCorrelatedSubqueries());
    }

    @Override
    public int getMaxTableNameLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxTableNameLength());
    }

    @Override
    public int getMaxStatementLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxStatementLength());
    }

    @Override
    public int getMaxIndexLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxIndexLength());
    }

    @Override
    public int getMaxColumnsInTable() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnsInTable());
    }

    @Override
    public int getMaxColumnsInGroupBy() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnsInGroupBy());
    }

    @Override
    public int getMaxBinaryLiteralLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxBinaryLiteralLength());
    }

    @Override
    public boolean nullsAreSortedLow() throws DatabaseException {
        return Jdbc.call(() -> metaData.nullsAreSortedLow());
    }

    @Override
    public int getMaxColumnNameLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnNameLength());
    }

    @Override
    public boolean nullsAreSortedHigh() throws DatabaseException {
        return Jdbc.call(() -> metaData.nullsAreSortedHigh());
    }

    @Override
    public boolean nullPlusNonNullIsNull() throws DatabaseException {
        return Jdbc.call(() -> metaData.nullPlusNonNullIsNull());
    }

    @Override
    public boolean nullsAreSortedAtStart() throws DatabaseException {
        return Jdbc.call(() -> metaData.nullsAreSortedAtStart());
    }

    @Override
    public int getMaxConnections() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxConnections());
    }

    @Override
    public boolean allTablesAreSelectable() throws DatabaseException {
        return Jdbc.call(() -> metaData.allTablesAreSelectable());
    }

    @Override
    public int getMaxSchemaNameLength() {
        return 0;
    }

    @Override
    public int getMaxCursorNameLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxCursorNameLength());
    }

    @Override
    public int getMaxCharLiteralLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxCharLiteralLength());
    }

    @Override
    public boolean nullsAreSortedAtEnd() throws DatabaseException {
        return Jdbc.call(() -> metaData.nullsAreSortedAtEnd());
    }

    @Override
    public int getMaxColumnsInSelect() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnsInSelect());
    }

    @Override
    public int getMaxColumnsInOrderBy() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnsInOrderBy());
    }

    @Override
    public int getMaxUserNameLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxUserNameLength());
    }

    @Override
    public int getMaxTablesInSelect() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxTablesInSelect());
    }

    @Override
    public int getMaxColumnsInIndex() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxColumnsInIndex());
    }

    @Override
    public int getMaxProcedureNameLength() throws DatabaseException {
        return Jdbc.call(() -> metaData.getMaxProcedureNameLength());
    }

    @Override
    public int getMaxCatalogNameLength() {
        return 0;
    }

    @Override
    public boolean supportsOpenStatementsAcrossRollback() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOpenStatementsAcrossRollback());
    }

    @Override
    public boolean supportsSchemasInPrivilegeDefinitions() {
        return false;
    }

    @Override
    public boolean supportsMixedCaseQuotedIdentifiers() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsMixedCaseQuotedIdentifiers());
    }

    @Override
    public boolean supportsSchemasInIndexDefinitions() {
        return false;
    }

    @Override
    public boolean supportsSchemasInDataManipulation() {
        return false;
    }

    @Override
    public boolean supportsOpenStatementsAcrossCommit() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOpenStatementsAcrossCommit());
    }

    @Override
    public boolean supportsCatalogsInIndexDefinitions() {
        return false;
    }

    @Override
    public boolean supportsSchemasInTableDefinitions() {
        return false;
    }

    @Override
    public boolean supportsIntegrityEnhancementFacility() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsIntegrityEnhancementFacility());
    }

    @Override
    public boolean supportsCatalogsInDataManipulation() {
        return false;
    }

    @Override
    public boolean supportsCatalogsInTableDefinitions() {
        return false;
    }

    @Override
    public boolean supportsOpenCursorsAcrossRollback() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsOpenCursorsAcrossRollback());
    }

    @Override
    public boolean supportsDataManipulationTransactionsOnly() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsDataManipulationTransactionsOnly());
    }

    @Override
    public boolean supportsCatalogsInPrivilegeDefinitions() {
        return false;
    }

    @Override
    public boolean supportsDifferentTableCorrelationNames() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsDifferentTableCorrelationNames());
    }

    @Override
    public boolean supportsDataDefinitionAndDataManipulationTransactions() throws DatabaseException {
        return Jdbc.call(() -> metaData.supportsDataDefinitionAndDataManipulationTransactions());
    }

    @Override
    public boolean isReadOnly() throws DatabaseException {
        return Jdbc.call(() -> metaData.isReadOnly());
    }
}
