// The ODBC headers of the system (the driver manager's on Windows, unixODBC's
// elsewhere) and the small conversions every part of the ODBC provider makes
// when it calls them.
#pragma once

#ifdef _WIN32
// Windows' sql.h relies on the types that windows.h declares.
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>

namespace rivo::ado::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16 units");

// ODBC's wide-character functions take non-const buffers even for input.
inline SQLWCHAR* Wide(const std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.c_str()));
}

inline SQLPOINTER IntegerAttribute(uintptr_t value) {
    return reinterpret_cast<SQLPOINTER>(value);
}

// Frees a handle once and leaves it null.
inline void FreeHandle(SQLSMALLINT handleType, SQLHANDLE& handle) {
    if (handle != SQL_NULL_HANDLE) {
        SQLFreeHandle(handleType, handle);
        handle = SQL_NULL_HANDLE;
    }
}

}  // namespace rivo::ado::odbc
