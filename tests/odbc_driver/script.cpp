// Reading the SQL Server test driver's script file.
#include "script.h"

#include <cstdlib>
#include <fstream>

#include "driver_text.h"

namespace rivo::mssql_driver {

const ScriptedStatement* Script::Find(const std::string& text) const {
    for (const ScriptedStatement& s : statements) {
        if (s.text == text) return &s;
    }
    return nullptr;
}

namespace {

bool ParseNative(const std::string& text, int32_t& native) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    native = static_cast<int32_t>(value);
    return true;
}

// A statement's results end at its error.
bool NoResultAfterError(const ScriptedStatement& statement, std::string& why) {
    const bool fetchFailed =
        !statement.results.empty() && !statement.results.back().fetchErrors.empty();
    if (statement.errors.empty() && !fetchFailed) return true;
    why = "a result after the statement's error";
    return false;
}

// Reads one line into `script`; false with `why` set on a malformed line.
bool ParseLine(const std::vector<std::optional<std::string>>& f, Script& script, std::string& why) {
    auto field = [&](size_t i) { return i < f.size() && f[i] ? *f[i] : std::string(); };
    const std::string keyword = field(0);
    auto need = [&](size_t count) {
        if (f.size() == count) return true;
        why = keyword + " takes " + std::to_string(count - 1) + " fields";
        return false;
    };
    ScriptedStatement* current = script.statements.empty() ? nullptr : &script.statements.back();
    auto inStatement = [&]() {
        if (current) return true;
        why = keyword + " outside a statement";
        return false;
    };
    if (keyword == "server") {
        if (!need(2)) return false;
        script.servers.push_back(field(1));
    } else if (keyword == "login") {
        if (!need(3)) return false;
        script.logins.emplace_back(field(1), field(2));
    } else if (keyword == "database") {
        if (!need(2)) return false;
        script.databases.push_back(field(1));
    } else if (keyword == "nocount") {
        if (!need(2)) return false;
        script.nocount = Lower(field(1)) == "on";
    } else if (keyword == "statement") {
        if (!need(2)) return false;
        script.statements.push_back(ScriptedStatement{field(1), {}, {}, 0});
    } else if (keyword == "pieces") {
        if (!need(2)) return false;
        const std::string rule = Lower(field(1));
        if (rule == "documented") {
            script.pieces = Pieces::kDocumented;
        } else if (rule == "whole-characters") {
            script.pieces = Pieces::kWholeCharacters;
        } else if (rule == "no-total") {
            script.pieces = Pieces::kNoTotal;
        } else {
            why = "pieces takes documented, whole-characters or no-total";
            return false;
        }
    } else if (keyword == "rowset") {
        if (!need(1) || !inStatement() || !NoResultAfterError(*current, why)) return false;
        current->results.push_back(Result{true, {}, {}, 0, {}});
    } else if (keyword == "column") {
        if (!need(4) || !inStatement()) return false;
        if (current->results.empty() || !current->results.back().isRowset ||
            !current->results.back().rows.empty()) {
            why = "column outside a rowset's heading";
            return false;
        }
        std::optional<ColumnType> type = DescribeDeclaredType(field(2));
        if (!type) {
            why = "unknown type " + field(2);
            return false;
        }
        const std::string nullability = Lower(field(3));
        if (nullability != "null" && nullability != "not null") {
            why = "nullability must be null or not null";
            return false;
        }
        current->results.back().columns.push_back(Column{field(1), *type, nullability == "null"});
    } else if (keyword == "row") {
        if (!inStatement()) return false;
        if (current->results.empty() || !current->results.back().isRowset ||
            !current->results.back().fetchErrors.empty()) {
            why = "row outside a rowset, or after its fetch error";
            return false;
        }
        Result& rowset = current->results.back();
        if (f.size() != rowset.columns.size() + 1) {
            why = "row has " + std::to_string(f.size() - 1) + " values for " +
                  std::to_string(rowset.columns.size()) + " columns";
            return false;
        }
        Row row;
        for (size_t i = 1; i < f.size(); ++i) {
            const Column& column = rowset.columns[i - 1];
            if (!f[i]) {
                if (!column.nullable) {
                    why = "NULL in not null column " + column.name;
                    return false;
                }
                row.push_back(std::nullopt);
                continue;
            }
            std::optional<std::string> rendered = RenderValue(column.type, *f[i]);
            if (!rendered) {
                why = "value " + *f[i] + " does not fit " + column.type.typeName + " column " +
                      column.name;
                return false;
            }
            row.push_back(std::move(rendered));
        }
        rowset.rows.push_back(std::move(row));
    } else if (keyword == "count") {
        if (!need(2) || !inStatement() || !NoResultAfterError(*current, why)) return false;
        char* end = nullptr;
        const std::string text = field(1);
        long long n = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || n < 0) {
            why = "count must be a number";
            return false;
        }
        current->results.push_back(Result{false, {}, {}, n, {}});
    } else if (keyword == "error" || keyword == "fetcherror") {
        if (!need(4) || !inStatement()) return false;
        DiagRecord record{field(1), 0, field(3)};
        if (!ParseNative(field(2), record.native)) {
            why = "native error must be a number";
            return false;
        }
        if (keyword == "fetcherror") {
            if (current->results.empty() || !current->results.back().isRowset) {
                why = "fetcherror outside a rowset";
                return false;
            }
            current->results.back().fetchErrors.push_back(record);
        } else {
            if (current->errors.empty()) current->errorsAfter = current->results.size();
            current->errors.push_back(record);
        }
    } else if (keyword == "endtran") {
        if (!need(5)) return false;
        DiagRecord record{field(2), 0, field(4)};
        if (!ParseNative(field(3), record.native)) {
            why = "native error must be a number";
            return false;
        }
        const std::string which = Lower(field(1));
        if (which == "commit") {
            script.commitErrors.push_back(record);
        } else if (which == "rollback") {
            script.rollbackErrors.push_back(record);
        } else {
            why = "endtran takes commit or rollback";
            return false;
        }
    } else {
        why = "unknown keyword " + keyword;
        return false;
    }
    return true;
}

}  // namespace

std::optional<Script> LoadScript(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    Script script;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!ParseLine(SplitLine(line), script, why)) {
            why = path + " line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace rivo::mssql_driver
