// Reading the host suite's profile files through the profile function. Each
// read hands the function a blank-filled value buffer and a blank default,
// so a missing file, section or key and a blank value all come back as the
// empty text once the buffer is cleaned.
#include "config/profile_reader.h"

#include <string>
#include <vector>

#include "config/globals.h"
#include "config/ini_paths.h"
#include "platform/profile.h"
#include "util/cp932.h"
#include "util/runtime_error.h"
#include "util/string_helpers.h"
#include "util/text.h"

namespace rivo {

namespace {

// The directory profiles are read from, chosen afresh for every read: the
// logon-aware installation directory when it holds the installation
// profile (Check_IniFile's test, on the directory asked for once here),
// else the Windows directory; always ending in a backslash.
std::u16string ProfileDirectory() {
    std::u16string dir = Get_IniDir();
    if (!HoldsIniFile(dir)) dir = Get_WinDir();
    if (dir.empty() || dir.back() != u'\\') dir += u'\\';
    return dir;
}

// The keys the tool reads of each section it reads: read ahead together,
// in one pass over the file, when the first of them is asked for, so that a
// profile is read once per start whatever its shape.
struct SectionKeys {
    const char16_t* section;
    std::vector<const char16_t*> keys;
    std::vector<std::string> keysCp932;  // the same keys in code page 932
};

const std::vector<SectionKeys>& KeysReadAhead() {
    static const std::vector<SectionKeys> table = [] {
        std::vector<SectionKeys> made = {
            {u"CORVEL",
             {u"MsTori", u"MSJsho", u"MsKyak", u"MsUria", u"MsLocl", u"MsHonb", u"MiseID",
              u"VDATE"},
             {}},
            {u"バージョン", {u"VERSION", u"APLI"}, {}},
        };
        for (SectionKeys& entry : made) {
            for (const char16_t* k : entry.keys) entry.keysCp932.push_back(ToCp932(k));
        }
        return made;
    }();
    return table;
}

// The keys to read ahead with a read of `key` of `section` (in code page
// 932): those of its section when the key is one of them, else none.
const std::vector<std::string>& KeysAhead(const std::u16string& section,
                                          const std::u16string& key) {
    static const std::vector<std::string> none;
    for (const SectionKeys& entry : KeysReadAhead()) {
        if (!EqualsIgnoreAsciiCase(entry.section, section)) continue;
        for (const char16_t* k : entry.keys) {
            if (EqualsIgnoreAsciiCase(k, key)) return entry.keysCp932;
        }
        break;
    }
    return none;
}

// One call of the profile function with a value buffer of `size` blanks
// and a default of `size` blanks; the buffer comes back cleaned.
std::u16string ReadProfile(const std::u16string& section, const std::u16string& key,
                           const std::u16string& file, int16_t size) {
    std::string sectionBytes = ToCp932(section);
    std::string keyBytes = ToCp932(key);
    std::string fileBytes = ToCp932(file);
    std::string defaultBytes(static_cast<size_t>(size), ' ');
    std::string buffer(static_cast<size_t>(size), ' ');
    buffer += '\0';
    platform::GetPrivateProfileStringAhead(
        sectionBytes.c_str(), keyBytes.c_str(), defaultBytes.c_str(), buffer.data(),
        static_cast<uint32_t>(buffer.size()), fileBytes.c_str(), KeysAhead(section, key));
    // Past the answer the buffer holds its blanks and NULs, which the
    // trimming turns into blanks and drops: they are cut off before the
    // conversion (neither byte is ever the second byte of a character).
    size_t end = buffer.size();
    while (end > 0 && (buffer[end - 1] == ' ' || buffer[end - 1] == '\0')) --end;
    buffer.resize(end);
    std::u16string findChr;
    return Trim_Null(Value::String(FromCp932(buffer)), findChr, u" ");
}

// Whether `s` holds nothing but blanks (U+0020); a tab counts as text.
bool IsBlanksOnly(const std::u16string& s) {
    return TrimBlanks(s).empty();
}

}  // namespace

std::u16string Get_IniData(std::u16string KeyName) {
    // A text with a backslash is already a file path.
    if (KeyName.find(u'\\') != std::u16string::npos) return KeyName;

    // A variant designator names that variant's profile in the profile
    // directory; variant TRVC keeps its profile under TRVB's name.
    std::u16string lower = AsciiLower(KeyName);
    if (lower.find(u"trvc") != std::u16string::npos) return ProfileDirectory() + u"trvb.ini";
    if (lower.find(u"trvb") != std::u16string::npos) return ProfileDirectory() + u"trvb.ini";
    if (lower.find(u"trva") != std::u16string::npos) return ProfileDirectory() + u"trva.ini";

    // A key name: anything from its first "." on is dropped.
    if (KeyName.find(u'.') != std::u16string::npos) {
        std::u16string rest;
        Split_Str(KeyName, u".", KeyName, rest, 0);
    }
    return ReadProfile(u"CORVEL", KeyName, ProfileDirectory() + IniName, 250);
}

std::u16string Get_IniString(std::u16string IniFile, std::u16string Section, std::u16string KeyName,
                             int16_t Size) {
    if (IsBlanksOnly(IniFile) || IsBlanksOnly(Section) || IsBlanksOnly(KeyName)) return u"";
    // The buffer size Size + 1 is a 16-bit quantity.
    if (Size == INT16_MAX) RaiseError(kErrOverflow);
    // A negative size cannot form a buffer; nothing is read.
    if (Size < 0) return u"";
    std::u16string file = Get_IniData(IniFile);
    return ReadProfile(Section, KeyName, file, Size);
}

}  // namespace rivo
