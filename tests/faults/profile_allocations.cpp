// The profile function and drive C's folder listings when memory runs out,
// and the memory the profile function holds: a test program of its own,
// since it replaces the global operator new. An
// allocation chosen by its number is made to fail; every allocation's size
// is counted, so that the most bytes held at once can be told.
//
// Whichever allocation fails, a profile read answers either what the
// profile holds or run-time error 7: never the default, which would stand
// for a missing file, section or key (and send a store to a message about
// a missing installation or a wrong setting).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "config/globals.h"
#include "config/profile_reader.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace {

// The allocation (counted from 1 once armed) that fails; 0: none fails.
std::atomic<long> gFailAt{0};
std::atomic<long> gCount{0};
std::atomic<bool> gArmed{false};
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// Each block carries its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
    if (gArmed.load(std::memory_order_relaxed)) {
        const long n = ++gCount;
        if (n == gFailAt.load(std::memory_order_relaxed)) throw std::bad_alloc();
    }
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    const size_t live = gLive += size;
    size_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    char* block = static_cast<char*>(p) - kHeader;
    gLive -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace rivo {
namespace {

// Allocations of `f` counted, the `failAt`-th made to fail (0: none).
void Counted(long failAt, const std::function<void()>& f) {
    gCount = 0;
    gFailAt = failAt;
    gArmed = true;
    try {
        f();
    } catch (...) {
        gArmed = false;
        throw;
    }
    gArmed = false;
}

// The outcome of one read: its answer, or "error <n>".
std::string Outcome(const std::function<std::string()>& read, long failAt) {
    std::string answer;
    try {
        Counted(failAt, [&] { answer = read(); });
    } catch (const RuntimeError& e) {
        return "error " + std::to_string(e.Number());
    } catch (const std::bad_alloc&) {
        return "std::bad_alloc";  // let through: no run-time error
    }
    return answer;
}

// Runs `read` (whose own texts are short enough to need no allocation) with
// each of its allocations failing in turn (`setUp` before
// each run, outside the count): every run answers what a run without a
// failure answers, or error 7.
void EachAllocationFails(const std::function<void(long)>& setUp,
                         const std::function<std::string()>& read) {
    setUp(0);
    const std::string expected = Outcome(read, 0);
    ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
    const long allocations = gCount;
    ASSERT_GT(allocations, 0);
    for (long n = 1; n <= allocations; ++n) {
        setUp(n);
        const std::string outcome = Outcome(read, n);
        if (outcome != "error 7") {
            EXPECT_EQ(outcome, expected) << "allocation " << n << " of " << allocations;
        }
    }
}

std::string Utf16(const std::string& ascii) {
    std::string wide = "\xFF\xFE";
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Sets a file's times an hour back, as a store's profile is.
void Age(const std::string& path) {
    const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
}

const std::string kProfile =
    "[Filler]\r\nK1=a\r\nK2=b\r\n[CORVEL]\r\nMsTori = POS01\r\nMiseID=12\r\n"
    "VDATE=C:\\TAWIN\\VERSION.ini\r\n[Other]\r\nMiseID=99\r\n";

std::string Read(const char* file, const char* section, const char* key) {
    char buffer[64];
    const uint32_t n =
        platform::GetPrivateProfileStringA(section, key, "dflt", buffer, sizeof buffer, file);
    return std::string(buffer, n);
}

// A profile read afresh (a file that has not settled is never kept), in
// code page 932, UTF-8 and UTF-16, by a key and as lists.
TEST(ProfileAllocations, AFreshReadAnswersOrRaises7) {
    test::TempDriveC c;
    const std::string contents[] = {kProfile, "\xEF\xBB\xBF" + kProfile, Utf16(kProfile)};
    for (const std::string& content : contents) {
        SCOPED_TRACE(::testing::PrintToString(content.substr(0, 3)));
        c.WriteBytes("TAWIN/TRVA.ini", content);
        const char* requests[][2] = {
            {"CORVEL", "MsTori"}, {"CORVEL", "MiseID"}, {"CORVEL", "Missing"}, {"Other", nullptr}};
        for (const auto& r : requests) {
            EachAllocationFails([](long) {},
                                [&] { return Read("C:\\TAWIN\\TRVA.ini", r[0], r[1]); });
        }
        // A file name without a path, looked up in the Windows directory.
        c.WriteBytes("Windows/TRVB.ini", content);
        EachAllocationFails([](long) {}, [&] { return Read("TRVB.ini", "CORVEL", "MiseID"); });
    }
}

// A settled profile: its keys read ahead, then read; and a request
// answered from what was kept of the file.
TEST(ProfileAllocations, KeysReadAheadAndKeptFilesAnswerOrRaise7) {
    test::TempDriveC c;
    // One settled copy for each run, so that each starts with nothing kept.
    constexpr long kCopies = 400;
    for (long i = 0; i <= kCopies; ++i) {
        const std::string name = "TAWIN/T" + std::to_string(i) + ".ini";
        c.WriteBytes(name, kProfile);
        Age(c.Path(name));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string file;
    auto copy = [&](long n) {
        ASSERT_LE(n, kCopies);
        file = "C:\\TAWIN\\T" + std::to_string(n) + ".ini";
    };
    const std::vector<std::string> keys = {"MsTori", "MiseID", "VDATE"};
    EachAllocationFails(copy, [&] {
        char ahead[64];
        platform::GetPrivateProfileStringAhead("CORVEL", "VDATE", "dflt", ahead, sizeof ahead,
                                               file.c_str(), keys);
        return Read(file.c_str(), "CORVEL", "MiseID") + "|" +
               Read(file.c_str(), "CORVEL", "MsTori");
    });
    // Kept: the whole file's digest, read once before the runs.
    const std::string kept = "C:\\TAWIN\\T0.ini";
    EXPECT_EQ(Read(kept.c_str(), "Filler", "K2"), "b");
    EachAllocationFails([](long) {},
                        [&] {
                            return Read(kept.c_str(), "Other", "MiseID") + "|" +
                                   Read(kept.c_str(), "CORVEL", "MiseID");
                        });
}

// The reader the tool calls: a failure may come from the reader itself
// (std::bad_alloc, reported as error 7 by the tool's error report) or from
// the profile function (error 7), but the store's number is never read as
// missing.
TEST(ProfileAllocations, TheInstallationProfileIsNeverReadAsMissing) {
    test::ScopedEnv session("SESSIONNAME", "Console");
    test::TempDriveC c;
    IniDrive = u"C:";
    IniSubDir = u"\\TAWIN\\";
    IniName = u"TRVA.ini";
    c.WriteBytes("TAWIN/TRVA.ini", kProfile);
    auto read = [] {
        try {
            return ToUtf8(Get_IniData(u"MiseID")) + "|" + ToUtf8(Get_IniData(u"MsTori"));
        } catch (const std::bad_alloc&) {
            RaiseError(kErrOutOfMemory);
        }
    };
    EachAllocationFails([](long) {}, read);
}

// The descriptors this process has open.
int OpenDescriptors() {
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    int n = 0;
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
}

// A listing of a drive C folder, spelt as it is (listed through its one
// open) and in other letter case (each component matched by a listing of
// its own): whichever allocation fails, it answers the listing or raises 7,
// and every folder it opened is closed again.
TEST(ProfileAllocations, ListingsAnswerOrRaise7AndCloseTheirFolders) {
    test::TempDriveC c;
    for (const char* folder : {"MSSQL/POS01", "MSSQL/POS02", "MSSQL/POS03"}) c.MakeDir(folder);
    c.WriteBytes("MSSQL/POS01/MSKYAK.db", "");
    c.WriteBytes("MSSQL/POS01/MSTORI.db", "");
    for (const char16_t* path : {u"C:\\MSSQL", u"C:\\mssql\\pos01"}) {
        SCOPED_TRACE(ToUtf8(path));
        // The drive C folder itself stays held once opened.
        platform::ListFolder(path);
        const int before = OpenDescriptors();
        EachAllocationFails(
            [](long) {},
            [&] {
                std::string listed;
                try {
                    for (const platform::FolderEntry& entry : platform::ListFolder(path)) {
                        listed += ToUtf8(entry.name) + (entry.directory ? "/ " : " ");
                    }
                } catch (const std::bad_alloc&) {
                    RaiseError(kErrOutOfMemory);
                }
                return listed;
            });
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

// Blanks held back while a line is read (before and after a key, around
// "=", inside a value, after a section name, at the end of a line) are
// bounded like the rest of the line: a line with 24 MB of blanks reads
// with a few MB.
TEST(ProfileAllocations, ARunOfBlanksIsHeldWithBoundedMemory) {
    test::TempDriveC c;
    const std::string blanks(24u << 20, ' ');
    struct Case {
        const char* where;
        std::string content;
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"before the line", "[S]\n" + blanks + "K=v\n", "S", "K", "v"},
        {"before =", "[S]\nK" + blanks + "=v\n", "S", "K", "v"},
        {"after =", "[S]\nK=" + blanks + "v\n", "S", "K", "v"},
        {"at the end", "[S]\nK=v" + blanks + "\nL=w\n", "S", "L", "w"},
        {"inside the value", "[S]\nK=a" + blanks + "b\n", "S", "K", "a" + std::string(62, ' ')},
        {"in a section line", "[S" + blanks + "]\nK=v\n", "S", "K", "v"},
        {"in UTF-16", Utf16("[S]\nK" + std::string(12u << 20, '\t') + "=v\n"), "S", "K", "v"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        c.WriteBytes("TAWIN/TRVA.ini", k.content);
        gPeak = gLive.load();
        const size_t before = gLive;
        EXPECT_EQ(Read("C:\\TAWIN\\TRVA.ini", k.section, k.key), k.expected);
        EXPECT_LT(gPeak - before, size_t{8} << 20);
    }
}

}  // namespace
}  // namespace rivo
