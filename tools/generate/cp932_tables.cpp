// Writes the code page 932 tables the program converts with off Windows,
// asked of this system's own converter (iconv) while the program is built:
// every byte alone, every lead byte with every second byte, every UTF-16
// code unit. The program then converts by table lookup and never loads the
// converter itself, whose module costs a start-up more than everything
// else it converts. What the tables hold is what iconv answers, so
// conversions give the same texts as before.
//
// Usage: cp932_tables <output file>. Exit status 1 when the converter is
// missing or answers something the tables cannot hold.
//
// The output (C++ source, included by src/util/cp932_posix.cpp):
//   kCp932Single[byte]       the code unit of a byte alone, kCp932Lead when
//                            it starts a two-byte character, kCp932Invalid
//   kCp932LeadRow[byte]      for a lead byte, its row of kCp932Double (+1)
//   kCp932Double[row][byte]  the code unit of lead and second byte, or
//                            kCp932Invalid
//   kCp932EncodePage[high]   for a code unit's high byte, its row of
//                            kCp932Encode (row 0 holds nothing)
//   kCp932Encode[row][low]   the bytes of a code unit (one byte below
//                            0x100, else lead * 256 + second), 0 when it
//                            has none
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kInvalid = 0xFFFF;
constexpr uint16_t kLead = 0xFFFE;

struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(cd);
    }
    bool Ok() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` whole; false with errno set when iconv stops short.
    bool Run(std::string in, std::string& out) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* inp = in.data();
        size_t inLeft = in.size();
        char* outp = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.assign(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<size_t>(-1)) return false;
        if (inLeft != 0) {
            errno = EILSEQ;
            return false;
        }
        return true;
    }
};

// The one UTF-16 code unit `bytes` decode to, kInvalid when they are no
// character, kLead when they are the start of one (only for one byte).
uint16_t Decode(Converter& decode, const std::string& bytes, bool* failed) {
    std::string out;
    if (!decode.Run(bytes, out)) return errno == EINVAL ? kLead : kInvalid;
    if (out.size() != 2) {
        *failed = true;
        return kInvalid;
    }
    const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(out[0]) |
                                                static_cast<unsigned char>(out[1]) << 8);
    if (unit == kInvalid || unit == kLead) *failed = true;
    return unit;
}

// One table row of 256 code units, followed by `end`.
void WriteRow(FILE* f, const uint16_t* row, const char* end) {
    std::fputs("    {", f);
    for (int i = 0; i < 256; ++i) {
        std::fprintf(f, "%s0x%04X", i == 0 ? "" : (i % 12 == 0 ? ",\n     " : ", "), row[i]);
    }
    std::fprintf(f, "}%s\n", end);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: cp932_tables <output file>\n", stderr);
        return 1;
    }
    Converter decode("UCS-2LE", "CP932");
    Converter encode("CP932", "UCS-2LE");
    if (!decode.Ok() || !encode.Ok()) {
        std::fputs("cp932_tables: this system cannot convert code page 932\n", stderr);
        return 1;
    }
    bool failed = false;

    uint16_t single[256];
    uint8_t leadRow[256] = {};
    std::vector<std::vector<uint16_t>> doubles;
    for (int b = 0; b < 256; ++b) {
        single[b] = Decode(decode, std::string(1, static_cast<char>(b)), &failed);
        // The program copies bytes below 0x80 as they are.
        if (b < 0x80 && single[b] != b) failed = true;
        if (single[b] != kLead) continue;
        std::vector<uint16_t> row(256);
        for (int t = 0; t < 256; ++t) {
            const uint16_t unit =
                Decode(decode, {static_cast<char>(b), static_cast<char>(t)}, &failed);
            row[t] = unit == kLead ? kInvalid : unit;
        }
        doubles.push_back(std::move(row));
        leadRow[b] = static_cast<uint8_t>(doubles.size());
    }

    uint8_t encodePage[256] = {};
    std::vector<std::vector<uint16_t>> encodes{std::vector<uint16_t>(256, 0)};
    for (int high = 0; high < 256; ++high) {
        std::vector<uint16_t> row(256, 0);
        bool any = false;
        for (int low = 0; low < 256; ++low) {
            const int unit = high << 8 | low;
            if (unit < 0x80) {
                row[low] = static_cast<uint16_t>(unit);
                continue;
            }
            std::string out;
            if (!encode.Run({static_cast<char>(low), static_cast<char>(high)}, out)) continue;
            if (out.size() == 1) {
                row[low] = static_cast<unsigned char>(out[0]);
            } else if (out.size() == 2) {
                row[low] = static_cast<uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                 static_cast<unsigned char>(out[1]));
            } else {
                failed = true;
            }
            // 0 stands for "no bytes": no code unit above ASCII may give NUL.
            if (row[low] == 0) failed = true;
            any = any || row[low] != 0;
        }
        if (high == 0 || any) {
            encodes.push_back(std::move(row));
            encodePage[high] = static_cast<uint8_t>(encodes.size() - 1);
        }
    }
    if (failed || doubles.size() > 255 || encodes.size() > 255) {
        std::fputs("cp932_tables: the converter answers what the tables cannot hold\n", stderr);
        return 1;
    }

    const std::string path = argv[1];
    const std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) {
        std::perror(temporary.c_str());
        return 1;
    }
    std::fputs(
        "// Code page 932 as this system's converter answers it; written by\n"
        "// tools/generate/cp932_tables.cpp while the program is built.\n",
        f);
    std::fprintf(f, "constexpr uint16_t kCp932Invalid = 0x%04X;\n", kInvalid);
    std::fprintf(f, "constexpr uint16_t kCp932Lead = 0x%04X;\n", kLead);
    std::fputs("constexpr uint16_t kCp932Single[256] =\n", f);
    WriteRow(f, single, ";");
    std::fputs("constexpr uint8_t kCp932LeadRow[256] = {", f);
    for (int b = 0; b < 256; ++b) std::fprintf(f, "%s%u", b == 0 ? "" : ", ", leadRow[b]);
    std::fprintf(f, "};\nconstexpr uint16_t kCp932Double[%zu][256] = {\n", doubles.size());
    for (const auto& row : doubles) WriteRow(f, row.data(), ",");
    std::fputs("};\nconstexpr uint8_t kCp932EncodePage[256] = {", f);
    for (int h = 0; h < 256; ++h) std::fprintf(f, "%s%u", h == 0 ? "" : ", ", encodePage[h]);
    std::fprintf(f, "};\nconstexpr uint16_t kCp932Encode[%zu][256] = {\n", encodes.size());
    for (const auto& row : encodes) WriteRow(f, row.data(), ",");
    std::fputs("};\n", f);
    if (std::fclose(f) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
