// The INI rules (see profile_rules.h): lines, names and values, and the
// answer to one request.
//
// - Names and lines: TrimSpaces, NamesEqual, FoldedName, SectionName,
//   CommentLine, KeyLine, CleanValue, and the public SameProfileName.
// - ProfileQuery: one request over the lines as they come.
#include "platform/profile_rules.h"

#include <algorithm>

#include "util/text.h"

namespace rivo::platform {

namespace ini {

namespace {

// The position of the last "]" of line that is a character of its own.
size_t LastCloseBracket(std::string_view line) {
    // Without a double-byte character every "]" is one.
    if (std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
        return line.rfind(']');
    }
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < line.size(); i += CharLength(line, i)) {
        if (line[i] == ']') found = i;
    }
    return found;
}

}  // namespace

// Equality without regard to ASCII letter case; the bytes of a double-byte
// character compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        size_t n = CharLength(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// The name as NamesEqual compares it: equal names give equal texts.
std::string FoldedName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); i += CharLength(out, i)) {
        if (CharLength(out, i) == 1) out[i] = AsciiLower(out[i]);
    }
    return out;
}

// The section name a line opens, if it opens one.
bool SectionName(std::string_view line, std::string_view& name) {
    std::string_view t = TrimSpaces(line);
    if (t.empty() || t.front() != '[') return false;
    size_t close = LastCloseBracket(t);
    if (close == std::string_view::npos) return false;
    name = TrimSpaces(t.substr(1, close - 1));
    return true;
}

// Whether a line is a comment (its first non-blank character is ";"): it is
// never listed as a key, though a direct lookup of its key finds it, as
// Windows' function does.
bool CommentLine(std::string_view line) {
    std::string_view t = TrimSpaces(line);
    return !t.empty() && t.front() == ';';
}

// The key and raw value of a line, if it holds a key.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t eq = line.find('=');  // "=" is never a trail byte
    if (eq == std::string_view::npos) return false;
    key = TrimSpaces(line.substr(0, eq));
    value = TrimSpaces(line.substr(eq + 1));
    return true;
}

// A value as the caller receives it: up to a NUL byte, without a matching
// pair of surrounding quotes.
std::string_view CleanValue(std::string_view value) {
    size_t nul = value.find('\0');
    if (nul != std::string_view::npos) value = TrimSpaces(value.substr(0, nul));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}
ProfileQuery::ProfileQuery(const ProfileRequest& r)
    : request_(r), list_(r.returned, r.size), listing_(!r.appName || !r.keyName) {
    if (r.appName) section_ = TrimSpaces(r.appName);
    if (r.keyName) key_ = TrimSpaces(r.keyName);
}

bool ProfileQuery::Line(std::string_view line) {
    if (done_) return false;
    std::string_view name;
    if (!request_.appName) {
        if (SectionName(line, name)) list_.Add(name);
        return true;
    }
    if (SectionName(line, name)) {
        if (inside_) return Done();
        if (!seen_ && NamesEqual(name, section_)) inside_ = seen_ = true;
        return true;
    }
    std::string_view k, v;
    if (!inside_ || !KeyLine(line, k, v)) return true;
    if (!request_.keyName) {
        if (!CommentLine(line)) list_.Add(k);
        return true;
    }
    if (NamesEqual(k, key_)) {
        value_.assign(CleanValue(v));
        found_ = true;
        return Done();
    }
    return true;
}

uint32_t ProfileQuery::Answer() {
    // A missing section lists nothing.
    if (listing_) return list_.Finish();
    if (!found_)
        return CopyOut(DefaultText(request_.defaultValue), request_.returned, request_.size);
    return CopyOut(value_, request_.returned, request_.size);
}

}  // namespace ini

bool SameProfileName(std::string_view a, std::string_view b) {
    return ini::NamesEqual(ini::TrimSpaces(a), ini::TrimSpaces(b));
}

}  // namespace rivo::platform
