// The profile lookup rules of kernel32's GetPrivateProfileStringA, on a
// profile held in memory; the stand-in of the profile function off Windows
// reads the file and calls this. A UTF-8 or UTF-16 byte-order mark means that
// encoding and the text is taken to code page 932
// first, otherwise the bytes are code page 932 already. Lines end at LF (a
// CR before it is dropped). "[name]" opens a section, the name running to
// the last "]" of the line; "key=value" splits at the first "="; blanks and
// tabs around names and values do not count; names match without regard to
// ASCII letter case. Only the first section of a name is searched and the
// first key of a name wins. Scans step over double-byte characters whole,
// so a trail byte that looks like "]" or a letter is never taken for one.
#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "util/cp932.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

size_t CharLength(std::string_view s, size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Equality without regard to ASCII letter case; the bytes of a double-byte
// character compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        size_t n = CharLength(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// The position of the last "]" of line that is a character of its own.
size_t LastCloseBracket(std::string_view line) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < line.size(); i += CharLength(line, i)) {
        if (line[i] == ']') found = i;
    }
    return found;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        text[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return text;
}

// The profile's text as code page 932 bytes. `storage` keeps converted text.
std::string_view AsCp932(std::string_view content, std::string& storage) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") {
        storage = ToCp932(FromUtf8(content.substr(3)));
        return storage;
    }
    if (content.substr(0, 2) == "\xFF\xFE" || content.substr(0, 2) == "\xFE\xFF") {
        storage = ToCp932(Utf16Units(content.substr(2), content[0] == '\xFE'));
        return storage;
    }
    return content;
}

// Calls f(line) for each line of text until f returns false.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line)) return;
        pos = end + 1;
    }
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

// The key and raw value of a line, if it holds a key. A line whose first
// non-blank character is ";" is a comment and holds none.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = TrimSpaces(line);
    if (!t.empty() && t.front() == ';') return false;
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

// Copies as much of text as fits size - 1 bytes, never half a double-byte
// character, then a NUL; returns the bytes copied.
uint32_t CopyOut(std::string_view text, char* out, uint32_t size) {
    if (out == nullptr || size == 0) return 0;
    size_t room = size - 1;
    size_t n = 0;
    while (n < text.size()) {
        size_t len = CharLength(text, n);
        if (n + len > room) break;
        n += len;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Copies a list of names, each ended by a NUL, the list by one more. A list
// that does not fit keeps as much of it as fits size - 2 bytes (the last
// name cut, never in the middle of a double-byte character), ends with two
// NULs and answers size - 2, as the Windows function documents.
uint32_t CopyList(const std::vector<std::string_view>& names, char* out, uint32_t size) {
    if (out == nullptr || size == 0) return 0;
    size_t total = 0;
    for (auto name : names) total += name.substr(0, name.find('\0')).size() + 1;
    if (total + 1 <= size) {
        size_t n = 0;
        for (auto name : names) {
            name = name.substr(0, name.find('\0'));
            std::memcpy(out + n, name.data(), name.size());
            n += name.size();
            out[n++] = '\0';
        }
        out[n] = '\0';
        return static_cast<uint32_t>(n);
    }
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    const size_t room = size - 2;
    size_t n = 0;
    for (auto name : names) {
        name = name.substr(0, name.find('\0'));
        size_t i = 0;
        while (i < name.size() && n < room) {
            size_t len = CharLength(name, i);
            if (n + len > room) break;
            std::memcpy(out + n, name.data() + i, len);
            n += len;
            i += len;
        }
        if (n >= room || i < name.size()) break;
        out[n++] = '\0';
    }
    while (n < size) out[n++] = '\0';
    return static_cast<uint32_t>(size - 2);
}

std::string_view DefaultText(const char* defaultValue) {
    std::string_view d = defaultValue != nullptr ? defaultValue : "";
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    return d;
}

uint32_t Lookup(std::string_view content, const char* appName, const char* keyName,
                const char* defaultValue, char* returned, uint32_t size) {
    std::string storage;
    std::string_view text = AsCp932(content, storage);

    if (appName == nullptr) {
        std::vector<std::string_view> sections;
        ForEachLine(text, [&](std::string_view line) {
            std::string_view name;
            if (SectionName(line, name)) sections.push_back(name);
            return true;
        });
        return CopyList(sections, returned, size);
    }

    std::string_view section = TrimSpaces(appName);
    std::optional<std::string_view> key;
    if (keyName != nullptr) key = TrimSpaces(keyName);
    enum { Before, Inside, After } state = Before;
    bool found = false;
    std::string_view value;
    std::vector<std::string_view> keys;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view name;
        if (SectionName(line, name)) {
            if (state == Inside) {
                state = After;
                return false;
            }
            if (NamesEqual(name, section)) state = Inside;
            return true;
        }
        std::string_view k, v;
        if (state != Inside || !KeyLine(line, k, v)) return true;
        if (!key) {
            keys.push_back(k);
            return true;
        }
        if (NamesEqual(k, *key)) {
            value = v;
            found = true;
            return false;
        }
        return true;
    });
    if (!key) return CopyList(keys, returned, size);  // a missing section lists nothing
    if (!found) return CopyOut(DefaultText(defaultValue), returned, size);
    return CopyOut(CleanValue(value), returned, size);
}

}  // namespace

uint32_t ProfileStringFromContent(std::string_view content, const char* appName,
                                  const char* keyName, const char* defaultValue, char* returned,
                                  uint32_t size) {
    try {
        return Lookup(content, appName, keyName, defaultValue, returned, size);
    } catch (...) {
        // Out of memory for a huge profile or its conversion: answer as for
        // a missing key rather than let anything escape.
        try {
            return CopyOut(DefaultText(defaultValue), returned, size);
        } catch (...) {
            return 0;
        }
    }
}

}  // namespace rivo::platform
