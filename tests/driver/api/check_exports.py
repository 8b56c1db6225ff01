#!/usr/bin/env python3
"""Loads the built driver and checks its exports: every ODBC entry point the
driver offers (text functions in their wide form only), the set-up and
registration functions and the JString class; no ANSI twin of a wide
function; nothing else exported."""
import ctypes
import subprocess
import sys

ODBC_FUNCTIONS = """
SQLAllocConnect SQLAllocEnv SQLAllocHandle SQLAllocStmt SQLBindCol SQLBindParameter
SQLBrowseConnectW SQLBulkOperations SQLCancel SQLCloseCursor SQLColAttributeW
SQLColAttributesW SQLColumnPrivilegesW SQLColumnsW SQLConnectW SQLCopyDesc SQLDataSourcesW
SQLDescribeColW SQLDescribeParam SQLDisconnect SQLDriverConnectW SQLDriversW SQLEndTran
SQLErrorW SQLExecDirectW SQLExecute SQLExtendedFetch SQLFetch SQLFetchScroll SQLForeignKeysW
SQLFreeConnect SQLFreeEnv SQLFreeHandle SQLFreeStmt SQLGetConnectAttrW SQLGetConnectOptionW
SQLGetCursorNameW SQLGetData SQLGetDescFieldW SQLGetDescRecW SQLGetDiagFieldW SQLGetDiagRecW
SQLGetEnvAttr SQLGetFunctions SQLGetInfoW SQLGetStmtAttrW SQLGetStmtOption SQLGetTypeInfoW
SQLMoreResults SQLNativeSqlW SQLNumParams SQLNumResultCols SQLParamData SQLParamOptions
SQLPrepareW SQLPrimaryKeysW SQLProcedureColumnsW SQLProceduresW SQLPutData SQLRowCount
SQLSetConnectAttrW SQLSetConnectOptionW SQLSetCursorNameW SQLSetDescFieldW SQLSetDescRec
SQLSetEnvAttr SQLSetParam SQLSetPos SQLSetScrollOptions SQLSetStmtAttrW SQLSetStmtOption
SQLSpecialColumnsW SQLStatisticsW SQLTablePrivilegesW SQLTablesW SQLTransact
""".split()
OTHER_FUNCTIONS = ["ConfigDSNW", "DllRegisterServer", "DllUnregisterServer"]


def main():
    library = sys.argv[1]
    failures = []
    if len(ODBC_FUNCTIONS) != 76:
        failures.append("the list holds %d functions, not 76" % len(ODBC_FUNCTIONS))

    driver = ctypes.CDLL(library, mode=ctypes.RTLD_LOCAL)
    for name in ODBC_FUNCTIONS + OTHER_FUNCTIONS:
        if not hasattr(driver, name):
            failures.append("missing export " + name)

    result = subprocess.run(["nm", "-D", "--defined-only", "-C", library],
                            capture_output=True, text=True, check=True)
    exported = set()
    for line in result.stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "TtWwDdBbRrVvui":
            exported.add(parts[2])

    for name in ODBC_FUNCTIONS:
        if name.endswith("W") and name[:-1] in exported:
            failures.append("ANSI twin exported: " + name[:-1])

    allowed = set(ODBC_FUNCTIONS) | set(OTHER_FUNCTIONS)
    jstring = [name for name in exported if name.startswith("JString::")]
    if not any(name.startswith("JString::JString(") for name in jstring):
        failures.append("class JString is not exported")
    # The typeinfo and vtable of exported classes may come along with them.
    strays = sorted(name for name in exported - allowed
                    if not name.startswith("JString::")
                    and "JString" not in name
                    and not name.startswith(("_init", "_fini", "_edata", "_end", "__bss_start")))
    for name in strays:
        failures.append("unexpected export: " + name)

    for failure in failures:
        print("FAIL: " + failure)
    print("%d exports checked" % len(exported))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
