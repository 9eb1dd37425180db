// The profile function stand-in: byte-level answers for real profile files
// under a temporary drive C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/platform/drive_c.h"
#include "support/util/error_number.h"
#include "util/cp932.h"
#include "util/runtime_error.h"

namespace rivo::platform {
namespace {

// Calls the profile function with a buffer of `size` bytes filled with '#'
// (plus a guard area) and returns what it wrote up to its NUL; checks that
// nothing beyond the NUL was touched. With `ahead`, the function called is
// the one that reads those keys of the section ahead through the same open.
std::string Read(const std::string& file, const char* section, const char* key,
                 const char* def = "dflt  ", uint32_t size = 64,
                 const std::vector<std::string>* ahead = nullptr) {
    std::string buffer(size + 16, '#');
    uint32_t n =
        ahead ? GetPrivateProfileStringAhead(section, key, def, buffer.data(), size, file.c_str(),
                                             *ahead)
              : GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
    if (size == 0) {
        EXPECT_EQ(buffer, std::string(16, '#'));
        return "";
    }
    size_t nul = buffer.find('\0');
    EXPECT_NE(nul, std::string::npos);
    EXPECT_EQ(n, nul);
    EXPECT_LT(nul, size);
    EXPECT_EQ(buffer.substr(nul + 1), std::string(buffer.size() - nul - 1, '#'));
    return buffer.substr(0, nul);
}

// Reads the keys `ahead` of section CORVEL of C:\TAWIN\TRVA.ini ahead, as
// the tool does: through a read of the first of them, whose answer is not
// looked at here.
void ReadAhead(const std::vector<std::string>& ahead) {
    Read("C:\\TAWIN\\TRVA.ini", "CORVEL", ahead.front().c_str(), "dflt  ", 64, &ahead);
}

TEST(ProfileFunction, AnswersLikeTheWindowsFunction) {
    test::TempDriveC c;
    c.WriteProfile("TAWIN/TRVA.ini",
                   "[CORVEL]\r\n"
                   "MsTori=POS01\r\n"
                   "  MsKyak \t=\t POS02  \r\n"
                   "Empty=\r\n"
                   "Blank=   \r\n"
                   "Quoted=\"  a b  \"\r\n"
                   "Single='x'\r\n"
                   "Unmatched=\"x'\r\n"
                   "EmptyDq=\"\"\r\n"
                   "EmptySq=''\r\n"
                   "Lone=\"\r\n"
                   "  ;Commented = hidden from listings\r\n"
                   "Eq=a=b\r\n"
                   "NoEquals\r\n"
                   "mstori=SECOND\r\n"
                   "[ CORVEL2 ]\n"
                   "Key=two\n"
                   "[バージョン]\n"
                   "VERSION=Version 2.16\n"
                   "APLI=2019年09月06日\n"
                   "[corvel]\n"
                   "MsHonb=IGNORED\n"
                   "[a]b]\n"
                   "k=brackets\n"
                   "[open\n"
                   "k2=still in a]b\n"
                   "[Last]\n"
                   "NoNewline=end");
    std::string f = "C:\\TAWIN\\TRVA.ini";
    const std::string version = ToCp932(u"バージョン");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"CORVEL", "MsTori", "POS01"},
        {"corvel", "MSTORI", "POS01"},  // first key of the name wins
        {"  CORVEL\t", " MsTori ", "POS01"},
        {"CORVEL", "MsKyak", "POS02"},
        {"CORVEL", "Empty", ""},  // present but empty: not the default
        {"CORVEL", "Blank", ""},
        {"CORVEL", "Quoted", "  a b  "},
        {"CORVEL", "Single", "x"},
        {"CORVEL", "Unmatched", "\"x'"},
        {"CORVEL", "EmptyDq", ""},  // a pair of quotes is the empty value
        {"CORVEL", "EmptySq", ""},
        {"CORVEL", "Lone", "\""},
        {"CORVEL", ";commented", "hidden from listings"},  // found by a direct lookup
        {"CORVEL", "Eq", "a=b"},
        {"CORVEL", "NoEquals", "dflt"},
        {"CORVEL", "MsHonb", "dflt"},  // a repeated section is not searched
        {"CORVEL", "Missing", "dflt"},
        {"CORVEL2", "Key", "two"},
        {"Nowhere", "Key", "dflt"},
        {"a]b", "k", "brackets"},
        {"a]b", "k2", "still in a]b"},  // "[open" opens nothing
        {"Last", "NoNewline", "end"},
        {version.c_str(), "VERSION", "Version 2.16"},
        {version.c_str(), "APLI", ToCp932(u"2019年09月06日")},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Read(f, k.section, k.key), k.expected) << k.section << " / " << k.key;
    }
}

TEST(ProfileFunction, CutsToTheBufferNeverInsideADoubleByteCharacter) {
    test::TempDriveC c;
    c.WriteProfile("TAWIN/TRVA.ini", "[S]\nA=abcdef\nJ=日本語\n");
    std::string f = "C:\\TAWIN\\TRVA.ini";
    EXPECT_EQ(Read(f, "S", "A", "", 4), "abc");
    EXPECT_EQ(Read(f, "S", "A", "", 1), "");
    EXPECT_EQ(Read(f, "S", "A", "", 0), "");
    EXPECT_EQ(Read(f, "S", "J", "", 6), ToCp932(u"日本"));  // 5 bytes of room: 2 characters
    EXPECT_EQ(Read(f, "S", "J", "", 7), ToCp932(u"日本語"));
    EXPECT_EQ(Read(f, "S", "Missing", "default", 4), "def");
}

TEST(ProfileFunction, DefaultLosesTrailingBlanksOnly) {
    test::TempDriveC c;
    EXPECT_EQ(Read("C:\\none.ini", "S", "K", "  d e  "), "  d e");
    EXPECT_EQ(Read("C:\\none.ini", "S", "K", std::string(250, ' ').c_str()), "");
    EXPECT_EQ(Read("C:\\none.ini", "S", "K", nullptr), "");
}

TEST(ProfileFunction, FileNameWithoutPathIsInTheWindowsDirectory) {
    test::TempDriveC c;
    c.WriteProfile("Windows/win.ini", "[S]\nK=windows\n");
    c.WriteProfile("win.ini", "[S]\nK=root\n");
    EXPECT_EQ(Read("win.ini", "S", "K"), "windows");
    EXPECT_EQ(Read("WIN.INI", "s", "k"), "windows");
    EXPECT_EQ(Read("C:\\win.ini", "S", "K"), "root");
    EXPECT_EQ(Read("", "S", "K"), "dflt");
    EXPECT_EQ(Read("C:\\Windows", "S", "K"), "dflt");  // a folder is no profile
    c.WriteProfile("TAWIN/.hidden.ini", "[S]\nK=hidden\n");
    EXPECT_EQ(Read("C:\\TAWIN\\.hidden.ini", "S", "K"), "hidden");  // opened, not listed
}

TEST(ProfileFunction, ToleratesAnyContent) {
    test::TempDriveC c;
    struct Case {
        std::string content;
        std::string expected;
    } cases[] = {
        {"", "dflt"},
        {"\xEF\xBB\xBF[S]\nK=\xE6\x97\xA5\n", ToCp932(u"日")},  // UTF-8 with its mark
        {std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE5\x65", 16), ToCp932(u"日")},  // UTF-16LE
        {std::string("[S]\nK=ab\0cd\n", 12), "ab"},  // a NUL ends the value
        {"[S]\nK=1\n[S]\nK=2\n", "1"},
        {"[S]\nK=\x81", "\x81"},                 // a lone lead byte at the very end is kept whole
        {"[S\x81]\nK=no\n[S]\nK=yes\n", "yes"},  // "]" as a trail byte closes nothing
        {"\x00\x01\x02\xff\xfe\xfd", "dflt"},
        {"[S]\r\r\nK=v\r\n", "v"},
        {"[S]\nK=" + std::string(10 * 1024 * 1024, 'x'), std::string(63, 'x')},
        {std::string(10 * 1024 * 1024, '[') + "\n[S]\nK=v", "v"},
    };
    for (const auto& k : cases) {
        c.WriteBytes("p.ini", k.content);
        EXPECT_EQ(Read("C:\\p.ini", "S", "K"), k.expected) << k.content.substr(0, 40);
    }
}

// Lines longer than any line kept in memory read as Windows reads them:
// blanks before a section or key line, around "=" and after the value, and
// a quoted value whose closing quote lies far beyond.
TEST(ProfileFunction, LinesOfAnyLengthAreRead) {
    test::TempDriveC c;
    const std::string blanks(1536 * 1024, ' ');
    const std::string tabs(1536 * 1024, '\t');
    const std::u16string wide(1536 * 1024, u' ');
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : u"[S]\r\n" + wide + u"K" + wide + u"=" + wide + u"wide" + wide + u"\r\n") {
        if (unit == 0) break;
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    struct Case {
        const char* what;
        std::string content;
        std::string expected;
    } cases[] = {
        {"before the key", "[S]\r\n" + blanks + "K=v\r\n", "v"},
        {"before the section", blanks + "[S]\r\nK=v\r\n", "v"},
        {"after =", "[S]\r\nK=" + blanks + "v\r\n", "v"},
        {"tabs before =", "[S]\r\nK" + tabs + "=v\r\n", "v"},
        {"after the value", "[S]\r\nK=v" + blanks + "\r\n[T]\r\nK=w\r\n", "v"},
        {"inside the value", "[S]\r\nK=a" + blanks + "b\r\n", "a" + std::string(62, ' ')},
        {"quoted", "[S]\r\nK=\"" + std::string(2 * 1024 * 1024, 'q') + "\"\r\n",
         std::string(63, 'q')},
        {"UTF-16", utf16, "wide"},
    };
    for (const auto& k : cases) {
        c.WriteBytes("long.ini", k.content);
        EXPECT_EQ(Read("C:\\long.ini", "S", "K"), k.expected) << k.what;
    }
    c.WriteBytes("long.ini", blanks + "[S]\r\n" + blanks + "K=v\r\n" + blanks + "L=w\r\n");
    std::string list(16, '#');
    EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "", list.data(), 16, "C:\\long.ini"), 4u);
    EXPECT_EQ(list.substr(0, 5), std::string("K\0L\0\0", 5));
}

TEST(ProfileFunction, ListsSectionsAndKeys) {
    test::TempDriveC c;
    c.WriteProfile("p.ini", "[A]\nx=1\ny=2\n[B]\n");
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    uint32_t n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "C:\\p.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0\0", 5));
    n = GetPrivateProfileStringA("a", nullptr, "", buffer, sizeof buffer, "C:\\p.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("x\0y\0\0", 5));
}

// A list that does not fit keeps as much of the last name as fits, ends with
// two NULs and answers the buffer size less two; comment lines are never
// listed as keys.
TEST(ProfileFunction, ListsThatDoNotFitAndComments) {
    test::TempDriveC c;
    c.WriteBytes("p.ini",
                 "[Sec]\r\n;MsTori=POS01\r\n  ; indented=1\r\nKey=1\r\nOther=2\r\n"
                 "[Other]\r\n[\x83\x5c\x83\x5c]\r\n");
    c.WriteBytes("dbcs.ini", "[\x83\x5c\x83\x5c]\r\n[A]\r\n");
    struct Case {
        const char* file;
        const char* section;  // nullptr: the section list
        uint32_t size;
        std::string buffer;  // the whole buffer afterwards ('#' untouched)
        uint32_t answer;
    } cases[] = {
        {"C:\\p.ini", nullptr, 9, std::string("Sec\0Oth\0\0", 9), 7},
        {"C:\\p.ini", nullptr, 5, std::string("Sec\0\0", 5), 3},
        {"C:\\p.ini", nullptr, 4, std::string("Se\0\0", 4), 2},
        {"C:\\p.ini", nullptr, 2, std::string("\0\0", 2), 0},
        {"C:\\p.ini", nullptr, 1, std::string("\0", 1), 0},
        {"C:\\p.ini", nullptr, 16, std::string("Sec\0Other\0\x83\x5c\x83\x5c\0\0", 16), 15},
        {"C:\\p.ini", nullptr, 14, std::string("Sec\0Other\0\x83\x5c\0\0", 14), 12},
        // A double-byte character is never cut in half.
        {"C:\\p.ini", nullptr, 15, std::string("Sec\0Other\0\x83\x5c\0\0\0", 15), 13},
        {"C:\\dbcs.ini", nullptr, 5, std::string("\x83\x5c\0\0\0", 5), 3},
        {"C:\\p.ini", "Sec", 32, std::string("Key\0Other\0\0", 11) + std::string(21, '#'), 10},
        {"C:\\p.ini", "Sec", 8, std::string("Key\0Ot\0\0", 8), 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.section ? k.section : "(sections)") + " in " +
                     std::to_string(k.size) + " bytes");
        std::string buffer(32, '#');
        uint32_t n =
            GetPrivateProfileStringA(k.section, nullptr, "", buffer.data(), k.size, k.file);
        EXPECT_EQ(n, k.answer);
        EXPECT_EQ(buffer.substr(0, k.buffer.size()), k.buffer);
        EXPECT_EQ(buffer.substr(std::max<size_t>(k.size, k.buffer.size())),
                  std::string(32 - std::max<size_t>(k.size, k.buffer.size()), '#'));
    }
}

// The profile is read in pieces: wherever the pieces end (inside a line
// end, a byte-order mark, a double-byte character, a UTF-16 unit), the
// answer and the buffer are those of the whole profile read at once.
TEST(ProfileFunction, PiecesGiveTheAnswerOfTheWholeProfile) {
    using namespace std::string_literals;
    const std::string utf16le =
        "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xA2\x30\xA4\x30\r\0\n\0L\0=\0x\0\n"s;
    const std::string utf16be = "\xFE\xFF\0[\0S\0]\0\n\0K\0=\x30\xA2\0\n\0L\0=\0y"s;
    const std::string contents[] = {
        "[S]\r\nK=v1\r\nL = ' q ' \r\n[T]\r\nK=t",
        "\xEF\xBB\xBF[S]\nK=\xE3\x82\xA2\xE3\x82\xA4\nL=\xE3\x82\n",
        utf16le,
        utf16be,
        "[\x83\x5d]\n[S]\nK=\x83\x5c\x83\x5c\x83\x5c\n;K=comment\nL=a\0b\n"s,
        "  [ s ]  \n  k  =  spaced  \n[S]\nK=second section",
        "\xFF\xFE",
        "\xEF\xBB",
        "",
    };
    struct Request {
        const char* section;
        const char* key;
        uint32_t size;
    } requests[] = {
        {"S", "K", 64},        {"S", "L", 64},     {"s", "k", 3},
        {"T", "K", 64},        {"S", "M", 64},     {nullptr, nullptr, 64},
        {nullptr, nullptr, 4}, {"S", nullptr, 64}, {"S", nullptr, 5},
    };
    for (const std::string& content : contents) {
        for (const Request& r : requests) {
            std::string whole(80, '#');
            const uint32_t n =
                ProfileStringFromContent(content, r.section, r.key, "dflt", whole.data(), r.size);
            for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}}) {
                SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(content) << " "
                                                  << (r.section ? r.section : "(sections)") << "/"
                                                  << (r.key ? r.key : "(keys)") << " size "
                                                  << r.size << " pieces of " << piece);
                std::string buffer(80, '#');
                ProfileRequest request{r.section, r.key, "dflt", buffer.data(), r.size};
                ProfileScan scan(request, nullptr);
                for (size_t at = 0; at < content.size(); at += piece) {
                    if (!scan.Feed(std::string_view(content).substr(at, piece))) break;
                }
                EXPECT_EQ(scan.Finish(), n);
                EXPECT_EQ(buffer, whole);
            }
        }
    }
}

// A line that lies whole in what is read at once is taken in one step, a
// line split between two pieces character by character; both must keep
// the same text of every line. Profiles made of lines that mix blanks,
// tabs, CRs, "=", "[", "]", NULs and a double-byte character whose trail
// byte is "[" are read whole and one byte (or UTF-16 unit) at a time: every
// lookup, every list, the keys read ahead and the digest kept are the same.
TEST(ProfileFunction, LinesTakenWholeReadLikeLinesTakenInPieces) {
    using namespace std::string_literals;
    const std::string parts[] = {"k"s, "K"s, " "s,  "\t"s, "="s, "\r"s, "["s,
                                 "]"s, "S"s, "\0"s, "v"s,  "'"s, ";"s,  "\x83\x5b"s};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto widen = [](const std::string& narrow, bool little) {
        std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char ch : narrow) {
            wide += little ? std::string{ch, '\0'} : std::string{'\0', ch};
        }
        return wide;
    };
    struct Request {
        const char* section;
        const char* key;
    } requests[] = {{"S", "k"}, {"S", "K k"},       {"[S", "k"},    {"S", "k\r"},
                    {"S", ""},  {nullptr, nullptr}, {"S", nullptr}, {"", nullptr}};
    for (int profile = 0; profile < 400; ++profile) {
        std::string text;
        const uint32_t lines = 1 + next(6);
        for (uint32_t l = 0; l < lines; ++l) {
            if (next(3) == 0) text += next(2) ? "[S]" : " [ s ]\t";
            const uint32_t length = next(9);
            for (uint32_t i = 0; i < length; ++i) text += parts[next(std::size(parts))];
            text += next(2) ? "\r\n" : "\n";
        }
        if (next(2)) text.pop_back();  // the last line needs no line end
        // Double-byte characters only in code page 932; UTF-16 has its units.
        std::string ascii = text;
        std::replace(ascii.begin(), ascii.end(), '\x83', 'x');
        const std::string contents[] = {text, widen(ascii, true), widen(ascii, false)};
        for (const std::string& content : contents) {
            const size_t step =
                content.rfind("\xFF\xFE", 0) == 0 || content.rfind("\xFE\xFF", 0) == 0 ? 2 : 1;
            auto feed = [&](auto& scan, bool whole) {
                if (whole) {
                    scan.Feed(content);
                    return;
                }
                for (size_t at = 0; at < content.size(); at += step) {
                    if (!scan.Feed(std::string_view(content).substr(at, step))) break;
                }
            };
            SCOPED_TRACE(::testing::PrintToString(content));
            for (const Request& r : requests) {
                std::string answers[2];
                ProfileDigest digests[2];
                for (int whole = 0; whole < 2; ++whole) {
                    std::string buffer(48, '#');
                    ProfileScan scan({r.section, r.key, "dflt", buffer.data(), 40},
                                     &digests[whole]);
                    feed(scan, whole == 1);
                    answers[whole] = std::to_string(scan.Finish()) + ":" + buffer;
                }
                EXPECT_EQ(answers[1], answers[0])
                    << (r.section ? r.section : "(sections)") << "/" << (r.key ? r.key : "(keys)");
                EXPECT_EQ(digests[1].lines, digests[0].lines);
            }
            std::vector<PreloadedValue> ahead[2];
            for (int whole = 0; whole < 2; ++whole) {
                ProfileKeysScan scan("S", {"k", "K k", "", "k\r"});
                feed(scan, whole == 1);
                ahead[whole] = scan.Finish();
            }
            for (size_t i = 0; i < ahead[0].size(); ++i) {
                EXPECT_EQ(ahead[1][i].found, ahead[0][i].found);
                EXPECT_EQ(ahead[1][i].value, ahead[0][i].value);
            }
        }
    }
}

// Bytes this process has read from files so far (Linux's rchar).
uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return 0;
}

// A settled profile is read once: later requests on the unchanged file are
// answered from what was kept, a changed file (size, time stamps, inode) is
// read again, and a profile too big to keep is read for every request.
// Keys behind megabytes of other lines are found all the same.
TEST(ProfileFunction, ReadsAProfileOnceUntilItChanges) {
    test::TempDriveC c;
    const std::string path = c.Path("TAWIN/TRVA.ini");
    auto write = [&](const std::string& content, time_t age) {
        c.WriteBytes("TAWIN/TRVA.ini", content);
        const timespec past[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        // Past the clock step of the status-change time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    // Reads key `key` of CORVEL; the number of bytes read on the way.
    auto read = [&](const char* key, std::string& value) {
        const uint64_t before = BytesRead();
        value = Read("C:\\TAWIN\\TRVA.ini", "CORVEL", key);
        return BytesRead() - before;
    };
    constexpr uint64_t kMegabyte = 1 << 20;
    std::string filler;
    for (int i = 0; filler.size() < 8 * kMegabyte; ++i) {
        filler += "; comment line " + std::to_string(i) + " of the filler\r\n";
    }
    std::string value;
    // Modified an hour ago: kept after the first read.
    write(filler + "[CORVEL]\r\nMsTori=POS01\r\nMiseID=12\r\n", 3600);
    EXPECT_GE(read("MsTori", value), 8 * kMegabyte);
    EXPECT_EQ(value, "POS01");
    EXPECT_LT(read("MiseID", value), kMegabyte);
    EXPECT_EQ(value, "12");
    EXPECT_LT(read("Missing", value), kMegabyte);
    EXPECT_EQ(value, "dflt");
    char list[16];
    EXPECT_EQ(
        GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, "C:\\TAWIN\\TRVA.ini"),
        7u);
    EXPECT_EQ(std::string(list, 8), std::string("CORVEL\0\0", 8));
    // Rewritten in place with the same size and modification time.
    write(filler + "[CORVEL]\r\nMsTori=POS02\r\nMiseID=13\r\n", 3600);
    EXPECT_GE(read("MiseID", value), 8 * kMegabyte);
    EXPECT_EQ(value, "13");
    // Another size.
    write(filler + "[CORVEL]\r\nMsTori=POS3\r\n", 3600);
    EXPECT_GE(read("MsTori", value), 8 * kMegabyte);
    EXPECT_EQ(value, "POS3");
    // Another file under the same name.
    std::filesystem::remove(path);
    write(filler + "[CORVEL]\r\nMsTori=POS4\r\n", 3600);
    EXPECT_EQ((read("MsTori", value), value), "POS4");
    // Just modified: read for every request.
    write("[CORVEL]\r\nMsTori=POS5\r\n", 0);
    EXPECT_GT(read("MsTori", value), 0u);
    EXPECT_GT(read("MsTori", value), 0u);
    EXPECT_EQ(value, "POS5");

    // Megabytes of keys in one section are too many to keep: a request on
    // that section reads the file every time, one on another section does
    // not.
    std::string keys;
    for (int i = 0; keys.size() < 4 * kMegabyte; ++i) {
        keys += "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    }
    write("[Filler]\r\n" + keys + "[CORVEL]\r\nMsTori=POS7\r\n[Big]\r\n" + keys, 3600);
    EXPECT_GE(read("MsTori", value), 8 * kMegabyte);
    EXPECT_EQ(value, "POS7");
    EXPECT_LT(read("MiseID", value), kMegabyte);
    uint64_t before = BytesRead();
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "Big", "Key1"), "value of key 1");
    EXPECT_GE(BytesRead() - before, 4 * kMegabyte);
    before = BytesRead();
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "Filler", "Key2"), "value of key 2");
    EXPECT_GT(BytesRead() - before, 0u);
    EXPECT_LT(read("MsTori", value), kMegabyte);
    EXPECT_EQ(value, "POS7");
}

// Keys read ahead in one pass are answered without reading the profile
// again, whatever its shape (one section per line, millions of keys before
// the wanted ones, UTF-16), until the file changes; keys not read ahead, a
// buffer longer than a value kept, and a changed file read the file.
TEST(ProfileFunction, KeysReadAheadAreAnsweredWithoutReadingAgain) {
    test::TempDriveC c;
    const std::string path = c.Path("TAWIN/TRVA.ini");
    auto write = [&](const std::string& content) {
        c.WriteBytes("TAWIN/TRVA.ini", content);
        const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    constexpr uint64_t kMegabyte = 1 << 20;
    std::string sections, keys;
    for (int i = 0; sections.size() < 4 * kMegabyte; ++i)
        sections += "[S" + std::to_string(i) + "]\r\n";
    for (int i = 0; keys.size() < 4 * kMegabyte; ++i) keys += "K" + std::to_string(i) + "=v\r\n";
    const std::string wanted =
        "MsTori=POS01\r\nMiseID=12\r\nVDATE=\"" + std::string(5000, 'x') + "\"\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char ch : sections + "[CORVEL]\r\n" + wanted) {
        utf16 += ch;
        utf16 += '\0';
    }
    struct Shape {
        const char* what;
        std::string content;
    } shapes[] = {
        {"one section per line", sections + "[CORVEL]\r\n" + wanted},
        {"keys before the wanted ones", "[CORVEL]\r\n" + keys + wanted},
        {"UTF-16", utf16},
    };
    const std::vector<std::string> ahead = {"MsTori", "MiseID", "VDATE", "Missing"};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        write(shape.content);
        uint64_t before = BytesRead();
        ReadAhead(ahead);
        EXPECT_GE(BytesRead() - before, 4 * kMegabyte);
        before = BytesRead();
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", " corvel ", "MSTORI"), "POS01");
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MiseID"), "12");
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "Missing"), "dflt");
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "VDATE", "", 251), std::string(250, 'x'));
        ReadAhead(ahead);  // already read ahead
        EXPECT_LT(BytesRead() - before, kMegabyte);
        // A value longer than what was kept, with a buffer that takes more.
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "VDATE", "", 6000), std::string(5000, 'x'));
    }
    // Another key, and a changed file, are read from the file.
    write("[CORVEL]\r\n" + keys + "MsTori=POS02\r\nOther=1\r\n");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MsTori"), "POS02");
    ReadAhead(ahead);
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "Other"), "1");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MsTori"), "POS02");
}

// Reads that bring their section's keys ahead through their own open of
// the profile: the first read answers, also for a value longer than what is
// kept (the file is then read again from its start on that descriptor), and
// the keys after it come from what was kept. A profile that has not settled
// is read for every request, and still answers.
TEST(ProfileFunction, ReadsWithKeysAheadAnswerAndKeepTheOthers) {
    test::TempDriveC c;
    const std::string path = c.Path("TAWIN/TRVA.ini");
    constexpr uint64_t kMegabyte = 1 << 20;
    std::string keys;
    for (int i = 0; keys.size() < 4 * kMegabyte; ++i) keys += "K" + std::to_string(i) + "=v\r\n";
    c.WriteBytes("TAWIN/TRVA.ini", "[CORVEL]\r\n" + keys + "MsTori=POS01\r\nMiseID=12\r\nVDATE=\"" +
                                       std::string(5000, 'x') + "\"\r\n");
    const std::vector<std::string> ahead = {"MsTori", "MiseID", "VDATE", "Missing"};
    // Not settled yet: nothing is kept, every read reads the file.
    uint64_t before = BytesRead();
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MiseID", "dflt  ", 64, &ahead), "12");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MsTori", "dflt  ", 64, &ahead), "POS01");
    EXPECT_GE(BytesRead() - before, 8 * kMegabyte);

    const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    before = BytesRead();
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "VDATE", "", 6000, &ahead),
              std::string(5000, 'x'));
    EXPECT_GE(BytesRead() - before, 8 * kMegabyte);
    before = BytesRead();
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", " corvel ", "MSTORI", "dflt  ", 64, &ahead), "POS01");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MiseID", "dflt  ", 64, &ahead), "12");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "Missing", "dflt  ", 64, &ahead), "dflt");
    EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "VDATE", "", 251, &ahead),
              std::string(250, 'x'));
    EXPECT_LT(BytesRead() - before, kMegabyte);
}

// The keys read ahead are those of the first section of that name only:
// a later section, whatever it is called and however it is written, ends
// the read-ahead, so its keys (another store's MiseID) are never taken for
// keys of the section asked for.
TEST(ProfileFunction, KeysReadAheadStopAtTheEndOfTheirSection) {
    test::TempDriveC c;
    const std::string path = c.Path("TAWIN/TRVA.ini");
    auto utf16 = [](const std::string& ascii) {
        std::string wide = "\xFF\xFE";
        for (char ch : ascii) wide += std::string{ch, '\0'};
        return wide;
    };
    const std::string later = "MiseID=99\r\nVDATE=other\r\n[CORVEL]\r\nMiseID=98\r\n";
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"another section", "[CORVEL]\r\nMsTori=POS01\r\n[Other]\r\n" + later},
        {"a section line with blanks", "[CORVEL]\r\nMsTori=POS01\r\n \t[ Other ]  \r\n" + later},
        {"the same section again", "[CORVEL]\r\nMsTori=POS01\r\n[corvel]\r\n" + later},
        {"UTF-16", utf16("[CORVEL]\r\nMsTori=POS01\r\n[Other]\r\n" + later)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.WriteBytes("TAWIN/TRVA.ini", k.content);
        const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ReadAhead({"MsTori", "MiseID", "VDATE"});
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MsTori"), "POS01");
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "MiseID"), "dflt");
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", "CORVEL", "VDATE"), "dflt");
    }
}

// No descriptor left (the process at its limit, EMFILE) while a profile is
// opened: run-time error 57, never the default of a missing file. With a
// few descriptors more, the answer is the profile's or 57, whichever step
// of the open runs out.
TEST(ProfileFunction, NoDescriptorLeftRaises57) {
    test::TempDriveC c;
    c.WriteBytes("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=POS01\r\n");
    // The sanitizer build checks the type of each new error object and of
    // each object a profile read calls into, the first time through a pipe:
    // those checks are made here, while descriptors are left, on an error
    // and on a read of another profile (so that TRVA.ini is still resolved
    // below with descriptors short).
    EXPECT_EQ(test::ErrorNumberOf([] { RaiseError(kErrDeviceIo); }), kErrDeviceIo);
    c.WriteBytes("TAWIN/WARM.ini", "[CORVEL]\r\nMsTori=POS02\r\n");
    char warm[32];
    ASSERT_EQ(
        GetPrivateProfileStringA("CORVEL", "MsTori", "", warm, sizeof warm, "C:\\TAWIN\\WARM.ini"),
        5u);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowest, 0);
    close(lowest);
    for (int spare = 0; spare <= 4; ++spare) {
        SCOPED_TRACE(spare);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(lowest + spare);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        std::string answer;
        int error = 0;
        char buffer[32];
        try {
            const uint32_t n = GetPrivateProfileStringA("CORVEL", "MsTori", "dflt", buffer,
                                                        sizeof buffer, "C:\\TAWIN\\TRVA.ini");
            answer.assign(buffer, n);
        } catch (const RuntimeError& e) {
            error = e.Number();
        }
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
        if (spare == 0) {
            EXPECT_EQ(error, kErrDeviceIo);
        }
        if (error == 0) {
            EXPECT_EQ(answer, "POS01");
        } else {
            EXPECT_EQ(error, kErrDeviceIo);
        }
    }
}

// A profile name is resolved to its path once, and the path opened beneath
// drive C for each later key; when that path opens no file (the folder
// renamed, the file gone) the name is resolved afresh, and a folder swapped
// for a link that leads outside is never followed. A name relative to drive
// C's current directory is resolved against the directory of the moment.
TEST(ProfileFunction, AProfilePathIsResolvedOnceAndOpenedBeneathDriveC) {
    test::TempDriveC c;
    auto profile = [](const std::string& value) { return "[CORVEL]\r\nMsTori=" + value + "\r\n"; };
    c.WriteBytes("TAWIN/TRVA.ini", profile("FIRST"));
    EXPECT_EQ(Read("C:\\tawin\\trva.ini", "CORVEL", "MsTori"), "FIRST");
    EXPECT_EQ(Read("C:\\tawin\\trva.ini", "CORVEL", "MsTori"), "FIRST");
    // Another folder of the name, in other letters.
    std::filesystem::rename(c.Path("TAWIN"), c.Path("OLD"));
    c.WriteBytes("tawin/Trva.INI", profile("SECOND"));
    EXPECT_EQ(Read("C:\\tawin\\trva.ini", "CORVEL", "MsTori"), "SECOND");
    // The folder swapped for a link to a folder outside drive C.
    char outside[] = "/tmp/rivo-outside-XXXXXX";
    ASSERT_NE(mkdtemp(outside), nullptr);
    std::ofstream(std::string(outside) + "/Trva.INI") << profile("OUTSIDE");
    std::filesystem::remove_all(c.Path("tawin"));
    std::filesystem::create_directory_symlink(outside, c.Path("tawin"));
    EXPECT_EQ(Read("C:\\tawin\\trva.ini", "CORVEL", "MsTori"), "dflt");
    std::filesystem::remove(c.Path("tawin"));
    std::filesystem::remove_all(outside);
    EXPECT_EQ(Read("C:\\tawin\\trva.ini", "CORVEL", "MsTori"), "dflt");
    // Relative to the current directory of the moment.
    c.WriteBytes("A/SUB/P.ini", profile("A"));
    c.WriteBytes("B/SUB/P.ini", profile("B"));
    ChDir(u"C:\\A");
    EXPECT_EQ(Read("sub\\p.ini", "CORVEL", "MsTori"), "A");
    ChDir(u"C:\\B");
    EXPECT_EQ(Read("sub\\p.ini", "CORVEL", "MsTori"), "B");
    ChDir(u"C:\\");
}

// An I/O error while a profile is read, past its first piece (strace makes
// the second read of that file fail with EIO): run-time error 57, never an
// answer made from half the profile. The test runs itself as a child under
// strace.
TEST(ProfileFunction, AnIoErrorWhileReadingRaises57) {
    if (const char* file = getenv("RIVO_INJECTED_EIO_FILE")) {
        char buffer[32];
        EXPECT_EQ(test::ErrorNumberOf([&] {
                      GetPrivateProfileStringA("CORVEL", "MsTori", "", buffer, sizeof buffer, file);
                  }),
                  kErrDeviceIo);
        return;
    }
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot run here";
    }
    test::TempDriveC c;
    std::string filler;
    for (int i = 0; filler.size() < 256 * 1024; ++i) filler += "K" + std::to_string(i) + "=v\r\n";
    c.WriteBytes("TAWIN/TRVA.ini", "[Filler]\r\n" + filler + "[CORVEL]\r\nMsTori=POS01\r\n");
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    // LeakSanitizer cannot run under ptrace: in a sanitizer build it would
    // end the traced child with a failure of its own.
    const std::string child =
        "ASAN_OPTIONS=detect_leaks=0 RIVO_INJECTED_EIO_FILE='C:\\TAWIN\\TRVA.ini' "
        "RIVO_DRIVE_C='" +
        c.Root() + "' ";
    const std::string filter =
        " --gtest_filter=ProfileFunction.AnIoErrorWhileReadingRaises57"
        " >/dev/null 2>&1";
    EXPECT_EQ(std::system((child + "strace -f -o /dev/null -P '" + c.Path("TAWIN/TRVA.ini") +
                           "' -e trace=pread64 -e inject=pread64:error=EIO:when=2 " + self + filter)
                              .c_str()),
              0);
    // Without the error the child reads the value, and fails its check.
    EXPECT_NE(std::system((child + self + filter).c_str()), 0);
}

}  // namespace
}  // namespace rivo::platform
