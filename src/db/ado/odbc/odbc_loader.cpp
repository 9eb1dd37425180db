// The ODBC functions the provider calls, each handing its call on to the
// driver manager opened on the first call (see odbc_loader.h; opening it is
// one implementation per system). The definitions have the headers' own
// prototypes, so the compiler checks each against the declaration the
// provider calls.
#include "db/ado/odbc/odbc_loader.h"

#include "db/ado/odbc/odbc_api.h"

// The name a call of `name` reaches, as a text: with UNICODE defined (the
// Windows build) the headers turn some names into their W forms
// (SQLSetConnectAttr is SQLSetConnectAttrW), and the driver manager's
// function of that form is the one to find.
#define RIVO_ODBC_NAME(name) RIVO_ODBC_TEXT(name)
#define RIVO_ODBC_TEXT(name) #name

// Defines `name` with the parameter list `params`, calling the driver
// manager's own `name` with `args`; `failure` is the answer when the driver
// manager or the function cannot be found.
#define RIVO_ODBC_ENTRY(name, params, args, failure)                                               \
    SQLRETURN SQL_API name params {                                                                \
        using Function = SQLRETURN(SQL_API*) params;                                               \
        static const Function function =                                                           \
            reinterpret_cast<Function>(rivo::ado::odbc::DriverManagerEntry(RIVO_ODBC_NAME(name))); \
        if (!function) return failure;                                                             \
        return function args;                                                                      \
    }

// SQLColAttribute's numeric answer: SQLLEN* in the ODBC 3.8 headers, an
// untyped pointer in those of 32-bit Windows.
#if defined(_WIN32) && !defined(_WIN64)
using NumericAttribute = SQLPOINTER;
#else
using NumericAttribute = SQLLEN*;
#endif

extern "C" {

// Without the driver manager no handle is ever made: the environment's
// allocation is the call that fails, the others find no valid handle.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                                 SQLHANDLE* OutputHandle) {
    using Function = SQLRETURN(SQL_API*)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    static const Function function =
        reinterpret_cast<Function>(rivo::ado::odbc::DriverManagerEntry("SQLAllocHandle"));
    if (!function) {
        if (OutputHandle) *OutputHandle = SQL_NULL_HANDLE;
        return SQL_ERROR;
    }
    return function(HandleType, InputHandle, OutputHandle);
}

RIVO_ODBC_ENTRY(SQLFreeHandle, (SQLSMALLINT HandleType, SQLHANDLE Handle), (HandleType, Handle),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLSetEnvAttr,
                (SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                 SQLINTEGER StringLength),
                (EnvironmentHandle, Attribute, Value, StringLength), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLSetConnectAttr,
                (SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                 SQLINTEGER StringLength),
                (ConnectionHandle, Attribute, Value, StringLength), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetConnectAttr,
                (SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                 SQLINTEGER BufferLength, SQLINTEGER* StringLength),
                (ConnectionHandle, Attribute, Value, BufferLength, StringLength),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLDriverConnectW,
                (SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn, SQLSMALLINT cbConnStrIn,
                 SQLWCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax, SQLSMALLINT* pcbConnStrOut,
                 SQLUSMALLINT fDriverCompletion),
                (hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut,
                 fDriverCompletion),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLDisconnect, (SQLHDBC ConnectionHandle), (ConnectionHandle), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLEndTran, (SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType),
                (HandleType, Handle, CompletionType), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLExecDirectW, (SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cbSqlStr),
                (hstmt, szSqlStr, cbSqlStr), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLFetch, (SQLHSTMT StatementHandle), (StatementHandle), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetData,
                (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                 SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind),
                (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength,
                 StrLen_or_Ind),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLBindCol,
                (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                 SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind),
                (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength,
                 StrLen_or_Ind),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetDiagRecW,
                (SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                 SQLWCHAR* szSqlState, SQLINTEGER* pfNativeError, SQLWCHAR* szErrorMsg,
                 SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg),
                (fHandleType, handle, iRecord, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax,
                 pcbErrorMsg),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetDiagFieldW,
                (SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                 SQLSMALLINT fDiagField, SQLPOINTER rgbDiagInfo, SQLSMALLINT cbDiagInfoMax,
                 SQLSMALLINT* pcbDiagInfo),
                (fHandleType, handle, iRecord, fDiagField, rgbDiagInfo, cbDiagInfoMax, pcbDiagInfo),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetInfoW,
                (SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                 SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue),
                (hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLGetStmtAttr,
                (SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                 SQLINTEGER BufferLength, SQLINTEGER* StringLength),
                (StatementHandle, Attribute, Value, BufferLength, StringLength), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLSetStmtAttr,
                (SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                 SQLINTEGER StringLength),
                (StatementHandle, Attribute, Value, StringLength), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLMoreResults, (SQLHSTMT hstmt), (hstmt), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLNumResultCols, (SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount),
                (StatementHandle, ColumnCount), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLRowCount, (SQLHSTMT StatementHandle, SQLLEN* RowCount),
                (StatementHandle, RowCount), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLColAttributeW,
                (SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField, SQLPOINTER pCharAttr,
                 SQLSMALLINT cbCharAttrMax, SQLSMALLINT* pcbCharAttr, NumericAttribute pNumAttr),
                (hstmt, iCol, iField, pCharAttr, cbCharAttrMax, pcbCharAttr, pNumAttr),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLDescribeColW,
                (SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR* szColName, SQLSMALLINT cbColNameMax,
                 SQLSMALLINT* pcbColName, SQLSMALLINT* pfSqlType, SQLULEN* pcbColDef,
                 SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable),
                (hstmt, icol, szColName, cbColNameMax, pcbColName, pfSqlType, pcbColDef, pibScale,
                 pfNullable),
                SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLCloseCursor, (SQLHSTMT StatementHandle), (StatementHandle), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLFreeStmt, (SQLHSTMT StatementHandle, SQLUSMALLINT Option),
                (StatementHandle, Option), SQL_INVALID_HANDLE)
RIVO_ODBC_ENTRY(SQLCancel, (SQLHSTMT StatementHandle), (StatementHandle), SQL_INVALID_HANDLE)

}  // extern "C"

#undef RIVO_ODBC_ENTRY
#undef RIVO_ODBC_TEXT
#undef RIVO_ODBC_NAME
