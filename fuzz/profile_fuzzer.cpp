// Fuzzes the profile function with arbitrary profile contents, section and
// key names, defaults, buffer sizes and the pieces the profile is read in: it must answer without
// crashing and write exactly what it reports, NUL-terminated, inside the buffer.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/profile.h"
#include "util/cp932.h"

using rivo::fuzz::Check;

namespace {

// A drive C folder of its own for the runs that go through a real file,
// removed when the run ends. Plain character arrays, so that nothing is
// destroyed before the exit handler uses them.
char gDriveC[] = "/tmp/rivo-profile-fuzz-XXXXXX";
char gProfile[sizeof gDriveC + 8];

const char* ProfilePath() {
    static const bool ready = [] {
        if (mkdtemp(gDriveC) == nullptr) std::abort();
        setenv("RIVO_DRIVE_C", gDriveC, 1);
        std::snprintf(gProfile, sizeof gProfile, "%s/p.ini", gDriveC);
        std::atexit([] {
            std::remove(gProfile);
            std::remove(gDriveC);
        });
        return true;
    }();
    (void)ready;
    return gProfile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint32_t bufferSize = in.ConsumeIntegralInRange<uint32_t>(0, 300);
    bool listSections = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    bool listKeys = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    bool throughFile = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    std::string section = in.ConsumeRandomLengthString(24);
    std::string key = in.ConsumeRandomLengthString(24);
    std::string def = in.ConsumeRandomLengthString(40);
    size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
    std::string content = in.ConsumeRemainingBytesAsString();

    constexpr size_t kGuard = 16;
    std::vector<char> buffer(bufferSize + kGuard, '#');
    uint32_t n = rivo::platform::ProfileStringFromContent(
        content, listSections ? nullptr : section.c_str(), listKeys ? nullptr : key.c_str(),
        def.c_str(), buffer.data(), bufferSize);

    {
        // Read in pieces, wherever they end, the profile gives the same answer.
        std::vector<char> viaPieces(bufferSize + kGuard, '#');
        const rivo::platform::ProfileRequest request{listSections ? nullptr : section.c_str(),
                                                     listKeys ? nullptr : key.c_str(), def.c_str(),
                                                     viaPieces.data(), bufferSize};
        rivo::platform::ProfileScan scan(request, nullptr);
        for (size_t at = 0; at < content.size(); at += piece) {
            if (!scan.Feed(std::string_view(content).substr(at, piece))) break;
        }
        Check(scan.Finish() == n && viaPieces == buffer, "pieces give the answer of the whole");
    }

    if (throughFile) {
        // The file function answers exactly as the lookup on the same bytes.
        {
            std::ofstream out(ProfilePath(), std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        std::vector<char> viaFile(bufferSize + kGuard, '#');
        uint32_t m = rivo::platform::GetPrivateProfileStringA(
            listSections ? nullptr : section.c_str(), listKeys ? nullptr : key.c_str(), def.c_str(),
            viaFile.data(), bufferSize, "C:\\P.INI");
        Check(m == n && viaFile == buffer, "the file gives the same answer as its bytes");
    }

    if (bufferSize == 0) {
        Check(n == 0, "nothing is copied into an empty buffer");
        for (char c : buffer) Check(c == '#', "an empty buffer is left alone");
        return 0;
    }
    Check(n < bufferSize, "the answer fits the buffer less one byte");
    Check(buffer[n] == '\0', "the answer is NUL-terminated");
    size_t written = n + 1;
    if (listSections || listKeys) {
        // Each name of a list ends with a NUL, the list with one more. A
        // list that did not fit fills the buffer, its last name cut, ends
        // with two NULs and answers the size less two.
        const bool cut = n + 2 == bufferSize && buffer[n + 1] == '\0';
        if (cut) {
            written = bufferSize;
        } else if (n > 0) {
            Check(buffer[n - 1] == '\0', "a list ends with two NULs");
        }
    } else {
        Check(std::memchr(buffer.data(), '\0', n) == nullptr, "no NUL inside a value");
        // The same read with ample room gives the whole answer; the short
        // one is its longest prefix that fits without half a double-byte
        // character.
        std::vector<char> ample(content.size() + def.size() + 16, '#');
        uint32_t whole = rivo::platform::ProfileStringFromContent(
            content, section.c_str(), key.c_str(), def.c_str(), ample.data(),
            static_cast<uint32_t>(ample.size()));
        Check(whole < ample.size() - 1, "the ample buffer holds the whole answer");
        Check(std::memcmp(ample.data(), buffer.data(), n) == 0, "the answer is a prefix");
        size_t fit = 0;
        while (fit < whole) {
            size_t len =
                rivo::IsCp932LeadByte(static_cast<unsigned char>(ample[fit])) && fit + 1 < whole
                    ? 2
                    : 1;
            if (fit + len > bufferSize - 1) break;
            fit += len;
        }
        Check(n == fit, "the answer is cut at the last whole character that fits");
    }
    for (size_t i = written; i < buffer.size(); ++i) {
        Check(buffer[i] == '#', "the rest of the buffer is left as it was");
    }
    return 0;
}
