// Writing the SQL Server test driver's scripts and reading its log. The
// line format is the driver's (tests/odbc_driver/script.h).
#include "support/db/mssql_script.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "odbc_driver/line_escape.h"

namespace rivo::test {

namespace {

using mssql_driver::EscapeField;
using mssql_driver::UnescapeText;

std::string Line(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + EscapeField(f);
    return line;
}

std::string RecordFields(const MssqlDiag& d) {
    return EscapeField(d.state) + "\t" + std::to_string(d.native) + "\t" + EscapeField(d.message);
}

}  // namespace

MssqlScript& MssqlScript::Server(const std::string& name) {
    servers_.push_back(name);
    return *this;
}

MssqlScript& MssqlScript::Login(const std::string& uid, const std::string& pwd) {
    logins_.emplace_back(uid, pwd);
    return *this;
}

MssqlScript& MssqlScript::Database(const std::string& name) {
    databases_.push_back(name);
    return *this;
}

MssqlScript& MssqlScript::ClearServers() {
    servers_.clear();
    return *this;
}

MssqlScript& MssqlScript::ClearLogins() {
    logins_.clear();
    return *this;
}

MssqlScript& MssqlScript::ClearDatabases() {
    databases_.clear();
    return *this;
}

MssqlScript& MssqlScript::Nocount(bool on) {
    nocount_ = on;
    return *this;
}

MssqlScript& MssqlScript::Pieces(MssqlPieces pieces) {
    pieces_ = pieces;
    return *this;
}

MssqlScript::Answer& MssqlScript::Replace(const std::string& text) {
    Forget(text);
    answers_.push_back(Answer{text, {}});
    return answers_.back();
}

MssqlScript& MssqlScript::Rows(const std::string& text, std::vector<MssqlColumn> columns,
                               std::vector<MssqlRow> rows) {
    Answer& a = Replace(text);
    a.lines.push_back("rowset");
    for (const MssqlColumn& c : columns) {
        a.lines.push_back(Line({"column", c.name, c.type, c.nullable ? "null" : "not null"}));
    }
    for (const MssqlRow& row : rows) {
        if (row.size() != columns.size()) {
            throw std::invalid_argument("row of " + std::to_string(row.size()) + " values for " +
                                        std::to_string(columns.size()) + " columns: " + text);
        }
        std::string line = "row";
        for (const auto& value : row) line += "\t" + (value ? EscapeField(*value) : "\\N");
        a.lines.push_back(line);
    }
    return *this;
}

MssqlScript& MssqlScript::Counts(const std::string& text, std::vector<int64_t> counts) {
    Answer& a = Replace(text);
    for (int64_t n : counts) a.lines.push_back("count\t" + std::to_string(n));
    return *this;
}

MssqlScript& MssqlScript::CountsThenErrors(const std::string& text, std::vector<int64_t> counts,
                                           std::vector<MssqlDiag> records) {
    Counts(text, std::move(counts));
    Answer& a = answers_.back();
    for (const MssqlDiag& d : records) a.lines.push_back("error\t" + RecordFields(d));
    return *this;
}

MssqlScript& MssqlScript::RowsThenFetchErrors(const std::string& text,
                                              std::vector<MssqlColumn> columns,
                                              std::vector<MssqlRow> rows,
                                              std::vector<MssqlDiag> records) {
    Rows(text, std::move(columns), std::move(rows));
    Answer& a = answers_.back();
    for (const MssqlDiag& d : records) a.lines.push_back("fetcherror\t" + RecordFields(d));
    return *this;
}

MssqlScript& MssqlScript::Error(const std::string& text, const std::string& state, int32_t native,
                                const std::string& message) {
    return Errors(text, {{state, native, kMssqlServerPrefix + message}});
}

MssqlScript& MssqlScript::Errors(const std::string& text, std::vector<MssqlDiag> records) {
    Answer& a = Replace(text);
    for (const MssqlDiag& d : records) a.lines.push_back("error\t" + RecordFields(d));
    return *this;
}

MssqlScript& MssqlScript::Deadlock(const std::string& text) {
    return Error(text, "40001", 1205,
                 "Transaction (Process ID 57) was deadlocked on lock resources with another "
                 "process and has been chosen as the deadlock victim. Rerun the transaction.");
}

MssqlScript& MssqlScript::LinkFailure(const std::string& text) {
    return Errors(text, MssqlLinkFailureRecords(true));
}

MssqlScript& MssqlScript::Forget(const std::string& text) {
    answers_.erase(std::remove_if(answers_.begin(), answers_.end(),
                                  [&](const Answer& a) { return a.text == text; }),
                   answers_.end());
    return *this;
}

MssqlScript& MssqlScript::FailEndTran(MssqlEnd which, const std::string& state, int32_t native,
                                      const std::string& message) {
    AddEndTran(which, {state, native, kMssqlServerPrefix + message});
    return *this;
}

MssqlScript& MssqlScript::LinkFailureAtEndTran(MssqlEnd which) {
    for (const MssqlDiag& d : MssqlLinkFailureRecords(false)) AddEndTran(which, d);
    return *this;
}

MssqlScript& MssqlScript::EndTranErrors(MssqlEnd which, const std::vector<MssqlDiag>& records) {
    for (const MssqlDiag& d : records) AddEndTran(which, d);
    return *this;
}

void MssqlScript::AddEndTran(MssqlEnd which, const MssqlDiag& record) {
    endTran_.push_back(std::string("endtran\t") +
                       (which == MssqlEnd::kCommit ? "commit" : "rollback") + "\t" +
                       RecordFields(record));
}

void MssqlScript::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& s : servers_) out << Line({"server", s}) << "\n";
    for (const auto& [uid, pwd] : logins_) out << Line({"login", uid, pwd}) << "\n";
    for (const std::string& d : databases_) out << Line({"database", d}) << "\n";
    out << "nocount\t" << (nocount_ ? "on" : "off") << "\n";
    const char* const kPieces[] = {"documented", "whole-characters", "no-total"};
    out << "pieces\t" << kPieces[static_cast<int>(pieces_)] << "\n";
    for (const Answer& a : answers_) {
        out << Line({"statement", a.text}) << "\n";
        for (const std::string& line : a.lines) out << line << "\n";
    }
    for (const std::string& line : endTran_) out << line << "\n";
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<MssqlDiag> MssqlLinkFailureRecords(bool whileSending) {
    const std::string netlib = std::string(kMssqlDriverPrefix) + "[DBNETLIB]";
    return {{"01000", 10054,
             netlib + (whileSending ? "ConnectionWrite (send())." : "ConnectionRead (recv()).")},
            {"08S01", 11, netlib + "General network error. Check your network documentation."}};
}

std::vector<MssqlLogLine> ReadMssqlLog(const std::string& scriptPath) {
    std::vector<MssqlLogLine> lines;
    std::ifstream in(scriptPath + ".log", std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        MssqlLogLine line;
        size_t start = 0;
        bool first = true;
        for (;;) {
            size_t tab = text.find('\t', start);
            std::string field = UnescapeText(text.substr(start, tab - start));
            if (first) {
                line.connection = field;
                first = false;
            } else {
                line.event.push_back(field);
            }
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> MssqlLogEvents(const std::string& scriptPath) {
    std::vector<std::string> events;
    for (const MssqlLogLine& line : ReadMssqlLog(scriptPath)) {
        std::string joined;
        for (const std::string& field : line.event) joined += (joined.empty() ? "" : " ") + field;
        events.push_back(joined);
    }
    return events;
}

}  // namespace rivo::test
