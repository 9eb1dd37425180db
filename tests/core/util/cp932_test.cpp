// Code page 932 conversions.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "util/cp932.h"
#include "util/text.h"

namespace rivo {
namespace {

TEST(Cp932, RoundTripsJapaneseText) {
    const std::u16string texts[] = {
        u"", u"abc", u"バージョン", u"ｱｲｳｴｵ", u"C:\\TAWIN\\TRVA.ini", u"2019年09月06日", u"～①"};
    for (const auto& t : texts) EXPECT_EQ(FromCp932(ToCp932(t)), t) << ToUtf8(t);
    EXPECT_EQ(ToCp932(u"日"), "\x93\xfa");
    EXPECT_EQ(ToCp932(u"\\"), "\\");  // backslash stays 0x5C
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(ToCp932(u"a\u00e9b"), "a?b");
    EXPECT_EQ(ToCp932(u"\U0001F600"), "??");
    EXPECT_EQ(ToCp932(std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"), "?x");
}

TEST(Cp932, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\x81", u"\uFFFD"},      // lead byte at the end
        {"\x81\n", u"\uFFFD\n"},  // lead byte without a trail byte
        {"a\xa0\xfd"
         "b",
         u"a\uFFFD\uFFFDb"},  // bytes that are no character
        {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
        {"\x93\xfa\x96\x7b", u"日本"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromCp932(c.bytes), c.text);
}

// Bytes below 0x80 are ASCII on their own, but a trail byte may look like
// ASCII (0x5C in 表, 0x7B in 本): it is read as part of its character.
TEST(Cp932, AsciiBeforeAndAfterDoubleByteCharacters) {
    struct Case {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"C:\\表\\x", "C:\\\x95\x5c\\x"},
        {u"ab日本cd",
         "ab\x93\xfa\x96\x7b"
         "cd"},
        {u"12ｱ", "12\xb1"},
        {u"x\\y", "x\\y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToCp932(c.text), c.bytes) << ToUtf8(c.text);
        EXPECT_EQ(FromCp932(c.bytes), c.text) << ToUtf8(c.text);
    }
    EXPECT_EQ(FromCp932("ab\x81"), u"ab\uFFFD");
    EXPECT_EQ(ToCp932(u"ab\u00e9"), "ab?");
}

TEST(Cp932, ByteLengthAgreesWithTheConversion) {
    std::u16string all;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        std::u16string one(1, static_cast<char16_t>(c));
        ASSERT_EQ(Cp932ByteLength(one), ToCp932(one).size()) << c;
        all += one;
    }
    EXPECT_EQ(Cp932ByteLength(all), ToCp932(all).size());
}

TEST(Cp932, LeadBytes) {
    EXPECT_TRUE(IsCp932LeadByte(0x81));
    EXPECT_TRUE(IsCp932LeadByte(0x9F));
    EXPECT_TRUE(IsCp932LeadByte(0xE0));
    EXPECT_TRUE(IsCp932LeadByte(0xFC));
    EXPECT_FALSE(IsCp932LeadByte(0x80));
    EXPECT_FALSE(IsCp932LeadByte(0xA0));
    EXPECT_FALSE(IsCp932LeadByte(0xB1));  // half-width katakana
    EXPECT_FALSE(IsCp932LeadByte('a'));
}

TEST(Cp932, ConcurrentConversionsAgree) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (FromCp932(ToCp932(u"軽減税率使用区分変更")) != u"軽減税率使用区分変更") {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace rivo
