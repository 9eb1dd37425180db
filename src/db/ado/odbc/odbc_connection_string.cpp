// Quoting of ODBC connection-string values and the string itself.
#include "db/ado/odbc/odbc_connection_string.h"

#include "util/text.h"

namespace rivo::ado {

std::u16string OdbcQuoteValue(std::u16string_view value) {
    bool braced = !value.empty() && (value.front() == u' ' || value.back() == u' ');
    for (char16_t c : value) {
        if (c == u';' || c == u'{' || c == u'}' || c == u'=') braced = true;
    }
    if (!braced) return std::u16string(value);
    std::u16string out = u"{";
    for (char16_t c : value) {
        out += c;
        if (c == u'}') out += u'}';
    }
    out += u'}';
    return out;
}

std::u16string OdbcConnectionString(std::u16string_view driver, const ConnectionParams& params,
                                    std::u16string_view options) {
    // The driver name is always braced: most carry blanks ("SQL Server").
    std::u16string out = u"DRIVER={";
    for (char16_t c : driver) {
        out += c;
        if (c == u'}') out += u'}';
    }
    out += u"};SERVER=" + OdbcQuoteValue(params.server) + u";UID=" + OdbcQuoteValue(params.uid) +
           u";PWD=" + OdbcQuoteValue(params.pwd) + u";DATABASE=" + OdbcQuoteValue(params.database) +
           u";";
    out += TrimBlanks(std::u16string(options));
    return out;
}

}  // namespace rivo::ado
