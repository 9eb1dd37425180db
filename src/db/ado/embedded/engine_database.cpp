// Statements of the engine's own and the busy time-out of its databases.
#include "db/ado/embedded/engine_database.h"

namespace rivo::ado::embedded {

namespace {

constexpr int32_t kLongestWaitSeconds = 9999;

}  // namespace

int Run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int BusyMilliseconds(int32_t seconds) {
    if (seconds <= 0 || seconds > kLongestWaitSeconds) seconds = kLongestWaitSeconds;
    return seconds * 1000;
}

}  // namespace rivo::ado::embedded
