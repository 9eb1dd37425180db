// The embedded engine's authorizer. ASCII letter case does not matter in the
// names it compares, as SQLite matches names.
#include "db/ado/embedded/authorizer.h"

#include <sqlite3.h>

#include <new>

#include "util/text.h"

namespace rivo::ado::embedded {

int Authorize(void* data, int action, const char* a3, const char* /*a4*/, const char* schema,
              const char* trigger) noexcept {
    auto* context = static_cast<AuthorizerContext*>(data);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_UPDATE:
        case SQLITE_INSERT:
        case SQLITE_DELETE: {
            if (trigger || !schema || !a3) return SQLITE_OK;
            if (EqualsIgnoreAsciiCase(schema, "main") || EqualsIgnoreAsciiCase(schema, "temp"))
                return SQLITE_OK;
            for (const auto& [refSchema, refTable] : context->translation->foreignTables) {
                if (EqualsIgnoreAsciiCase(schema, refSchema) && EqualsIgnoreAsciiCase(a3, refTable))
                    return SQLITE_OK;
            }
            // SQLite's C code calls this: no exception may leave it. Memory
            // that runs out denies the statement and is reported as memory.
            try {
                context->deniedTable = FromUtf8(a3);
            } catch (const std::bad_alloc&) {
                context->outOfMemory = true;
            } catch (...) {
                context->deniedAction = true;
            }
            return SQLITE_DENY;
        }
        default:
            context->deniedAction = true;
            return SQLITE_DENY;
    }
}

}  // namespace rivo::ado::embedded
