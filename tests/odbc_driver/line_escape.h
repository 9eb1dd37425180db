// The escaping of fields in the SQL Server test driver's script and log
// lines, shared by the driver and by the tests that write its scripts and
// read its log: fields are separated by TAB, and inside a field "\\", "\t",
// "\n" and "\r" stand for themselves.
#pragma once

#include <string>
#include <string_view>

namespace rivo::mssql_driver {

inline std::string EscapeField(std::string_view field) {
    std::string out;
    for (char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The field's text; the NULL marker "\N" is the caller's to test first.
inline std::string UnescapeText(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += field[i];
        }
    }
    return out;
}

}  // namespace rivo::mssql_driver
