// ADO connection strings: "key=value" items separated by ";", keys without
// regard to case, values optionally quoted with " or ' (a doubled quote
// inside stands for itself). The last of repeated items counts.
#include "db/ado/provider.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string TrimItem(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

// The usual spellings of the items a connection needs.
void Assign(ConnectionParams& params, const std::u16string& key, const std::u16string& value) {
    params.items[key] = value;
    if (key == u"provider") {
        params.provider = value;
    } else if (key == u"server" || key == u"data source" || key == u"address" || key == u"addr" ||
               key == u"network address") {
        params.server = value;
    } else if (key == u"uid" || key == u"user id" || key == u"user") {
        params.uid = value;
    } else if (key == u"pwd" || key == u"password") {
        params.pwd = value;
    } else if (key == u"database" || key == u"initial catalog") {
        params.database = value;
    }
}

}  // namespace

ConnectionParams ParseConnectionString(const std::u16string& s) {
    ConnectionParams params;
    size_t p = 0;
    const size_t n = s.size();
    while (p < n) {
        size_t keyEnd = p;
        while (keyEnd < n && s[keyEnd] != u'=' && s[keyEnd] != u';') ++keyEnd;
        std::u16string key = AsciiLower(TrimItem(std::u16string_view(s).substr(p, keyEnd - p)));
        if (keyEnd >= n || s[keyEnd] == u';') {
            p = keyEnd + 1;  // an item without "=" says nothing
            continue;
        }
        size_t v = keyEnd + 1;
        while (v < n && IsBlank(s[v])) ++v;
        std::u16string value;
        if (v < n && (s[v] == u'"' || s[v] == u'\'')) {
            char16_t quote = s[v++];
            for (; v < n; ++v) {
                if (s[v] == quote) {
                    if (v + 1 < n && s[v + 1] == quote) {
                        value += quote;
                        ++v;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += s[v];
            }
            while (v < n && s[v] != u';') ++v;
        } else {
            size_t end = v;
            while (end < n && s[end] != u';') ++end;
            value = TrimItem(std::u16string_view(s).substr(v, end - v));
            v = end;
        }
        if (!key.empty()) Assign(params, key, value);
        p = v + 1;
    }
    return params;
}

}  // namespace rivo::ado
