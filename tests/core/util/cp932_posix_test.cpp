// Off Windows, code page 932 converts by tables filled from the system's
// converter while the program is built. Here every byte, every pair of
// bytes and every UTF-16 code unit is converted both ways, through the
// tables and through iconv itself, the way the program converted before it
// had tables: a byte that starts no character (or a lead byte without its
// trail byte) is one U+FFFD and conversion goes on after it; a code unit
// without a code page 932 form is one "?".
#include <errno.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <string>

#include "util/cp932.h"

namespace rivo {
namespace {

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts what it can of [in, in + left) into out; 0, or the errno of
    // the first failure with in / left at the input that failed.
    int Run(const char*& in, size_t& left, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            std::array<char, 64> chunk;
            char* inp = const_cast<char*>(in);
            char* outp = chunk.data();
            size_t outLeft = chunk.size();
            const size_t rc = iconv(cd_, &inp, &left, &outp, &outLeft);
            const int err = rc == static_cast<size_t>(-1) ? errno : 0;
            in = inp;
            out.append(chunk.data(), chunk.size() - outLeft);
            if (err != 0 && err != E2BIG) return err;
        }
        return 0;
    }

  private:
    iconv_t cd_;
};

std::u16string ByIconv(Iconv& decode, std::string_view bytes) {
    std::u16string text;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (true) {
        std::string out;
        const int err = decode.Run(p, left, out);
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                          static_cast<unsigned char>(out[i + 1]) << 8);
        }
        if (err == 0) return text;
        text += u'\uFFFD';
        ++p;
        --left;
    }
}

std::string ByIconv(Iconv& encode, std::u16string_view text) {
    std::string in;
    for (char16_t c : text) {
        in += static_cast<char>(c & 0xFF);
        in += static_cast<char>(c >> 8);
    }
    std::string out;
    const char* p = in.data();
    size_t left = in.size();
    while (encode.Run(p, left, out) != 0) {
        out += '?';
        p += 2;
        left -= 2;
    }
    return out;
}

TEST(Cp932Tables, EveryByteAndPairOfBytesReadsAsIconvReadsIt) {
    Iconv decode("UCS-2LE", "CP932");
    ASSERT_TRUE(decode.Ok());
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(FromCp932(one), ByIconv(decode, one)) << first;
        for (int second = 0; second < 256; ++second) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(FromCp932(two), ByIconv(decode, two)) << first << " " << second;
        }
    }
    // A lead byte whose second byte is no trail byte, then a character.
    const std::string mixed = "\x81\x20\x93\xfa\x81";
    EXPECT_EQ(FromCp932(mixed), ByIconv(decode, mixed));
}

TEST(Cp932Tables, EveryCodeUnitWritesAsIconvWritesIt) {
    Iconv encode("CP932", "UCS-2LE");
    ASSERT_TRUE(encode.Ok());
    std::u16string all;
    for (uint32_t unit = 0; unit < 0x10000; ++unit) {
        const std::u16string one(1, static_cast<char16_t>(unit));
        ASSERT_EQ(ToCp932(one), ByIconv(encode, one)) << unit;
        all += one;
    }
    EXPECT_EQ(ToCp932(all), ByIconv(encode, all));
}

}  // namespace
}  // namespace rivo
