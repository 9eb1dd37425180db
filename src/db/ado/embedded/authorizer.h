// The authorizer of the embedded engine: what a translated statement may do
// while SQLite prepares it, and the translation it is checked against.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/ado/embedded/sql_translator.h"

namespace rivo::ado::embedded {

// A translated statement with what the authorizer needs, kept per text so
// that a statement issued again is translated only once.
struct Translation {
    TranslatedStatement statement;
    // The tables of other databases the statement names: schema, table (UTF-8).
    std::vector<std::pair<std::string, std::string>> foreignTables;
};

// What the authorizer found while a statement was prepared.
struct AuthorizerContext {
    const Translation* translation = nullptr;
    std::u16string deniedTable;
    bool deniedAction = false;
    bool outOfMemory = false;  // memory ran out inside the callback
};

// The SQLite authorizer callback (sqlite3_set_authorizer) over an
// AuthorizerContext: reading and writing tables, never attaching, schema
// changes, pragmas or transaction control; a table of another database only
// when the statement named it with its database. Never throws.
int Authorize(void* data, int action, const char* a3, const char* a4, const char* schema,
              const char* trigger) noexcept;

}  // namespace rivo::ado::embedded
