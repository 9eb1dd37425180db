// Fuzz target for the embedded engine's statement translator: any text is
// either translated into one complete SQLite statement or refused with a
// provider error; it never crashes and never yields a statement that runs
// on past a literal, a comment or a second statement.
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "db/ado/embedded/sql_translator.h"
#include "fuzz_support.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace {

const rivo::ado::TranslatorCatalog& Catalog() {
    static const rivo::ado::TranslatorCatalog catalog = [] {
        rivo::ado::TranslatorCatalog c;
        c.databases = {
            {u"MSKYAK", "main", u""}, {u"MSTORI", "MSTORI", u""}, {u"MSBAD", "MSBAD", u"broken"}};
        c.versionText = "SQLite 3 (embedded SQL Server stand-in)";
        return c;
    }();
    return catalog;
}

sqlite3* Db() {
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle, "ATTACH ':memory:' AS MSTORI", nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    if (size > 0 && data[0] == 0xFF) {
        // Raw UTF-16 units, to reach unpaired surrogates and NUL units.
        for (size_t i = 1; i + 1 < size; i += 2) {
            text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        }
    } else {
        text = rivo::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    std::string sql;
    try {
        sql = rivo::ado::TranslateStatement(text, Catalog()).sql;
    } catch (const rivo::RuntimeError& e) {
        int32_t n = e.Number();
        rivo::fuzz::Check(n == rivo::kErrProviderStatement ||
                              n == rivo::kErrProviderInvalidObject ||
                              n == rivo::kErrProviderConnection,
                          "a refusal carries a provider error number");
        rivo::fuzz::Check(!e.Description().empty(), "a refusal says why");
        return 0;
    }
    // Literals, quoted names and comments of the translation are closed.
    rivo::fuzz::Check(!sql.empty() && sql.find('\0') == std::string::npos,
                      "a translation is a non-empty text without NUL");
    rivo::fuzz::Check(sqlite3_complete((sql + "\n;").c_str()) != 0,
                      "a translation closes its literals, names and comments");
    // One statement only: when SQLite accepts it, nothing follows it.
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(Db(), sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) ==
        SQLITE_OK) {
        rivo::fuzz::Check(
            !tail || std::string(tail).find_first_not_of(" \t\r\n\v\f") == std::string::npos,
            "a translation is one statement");
    }
    sqlite3_finalize(stmt);
    return 0;
}
