// Len_Byte, Null_Str, Split_Str and Trim_Null.
#include <gtest/gtest.h>

#include "support/util/error_number.h"
#include "util/runtime_error.h"
#include "util/string_helpers.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::ErrorNumberOf;

TEST(LenByte, CountsCodePage932Bytes) {
    struct Case {
        std::u16string text;
        int bytes;
    } cases[] = {
        {u"", 0},
        {u"a", 1},
        {u"a日", 3},
        {u"ｱｲｳ", 3},          // half-width katakana: one byte each
        {u"バージョン", 10},  // the long vowel mark is double-byte too
        {u"\u00e9", 1},       // no code page 932 form: one "?"
        {u"\U0001F600", 2},   // a surrogate pair: one "?" per code unit
        {std::u16string(32767, u'x'), 32767},
        {std::u16string(16383, u'日') + u"a", 32767},
    };
    for (const auto& c : cases) EXPECT_EQ(Len_Byte(c.text), c.bytes) << ToUtf8(c.text);
}

TEST(LenByte, MoreThan32767BytesOverflows) {
    EXPECT_EQ(ErrorNumberOf([] { Len_Byte(std::u16string(32768, u'x')); }), kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { Len_Byte(std::u16string(16384, u'日')); }), kErrOverflow);
}

TEST(NullStr, TrimsAndCutsToByteWidth) {
    struct Case {
        Value value;
        int16_t maxLen;
        Boolean pad;
        std::u16string expected;
    } cases[] = {
        {Value::Null(), 0, kFalse, u""},
        {Value::Null(), 5, kTrue, u""},
        {Value(), 0, kFalse, u""},
        {Value::String(u"  POS01  "), 0, kFalse, u"POS01"},
        {Value::String(u"  POS01  "), 0, kTrue, u"POS01"},  // MaxLen 0: never padded
        {Value::Long(42), 0, kFalse, u"42"},
        {Value::String(u"日本語"), 5, kFalse, u"日本"},
        {Value::String(u"日本語"), 5, kTrue, u"日本 "},
        {Value::String(u"日本語"), 6, kTrue, u"日本語"},  // fits: returned unpadded
        {Value::String(u"abc"), 10, kTrue, u"abc"},
        {Value::String(u"a日b"), 2, kFalse, u"a"},
        {Value::String(u"a日b"), 2, 1, u"a"},  // only exactly True pads
        {Value::String(u"a日b"), 2, kTrue, u"a "},
        {Value::String(u"abcdef"), -3, kTrue, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Null_Str(c.value, c.maxLen, c.pad), c.expected) << ToUtf8(c.expected);
    }
}

TEST(NullStr, WidthCutOfOverlongTextOverflows) {
    Value huge = Value::String(std::u16string(40000, u'x'));
    EXPECT_EQ(ErrorNumberOf([&] { Null_Str(huge, 10, kFalse); }), kErrOverflow);
    EXPECT_EQ(Null_Str(huge, 0, kFalse).size(), 40000u);
}

TEST(SplitStr, SplitsAtFirstOrLastOccurrence) {
    struct Case {
        std::u16string text;
        std::u16string sep;
        int16_t mode;
        Boolean result;
        std::u16string left;
        std::u16string right;
    } cases[] = {
        {u"a.b.c", u".", 0, kTrue, u"a", u"b.c"},
        {u"a.b.c", u".", -1, kTrue, u"a.b", u"c"},
        {u"C:\\Windows\\system32", u"\\", -1, kTrue, u"C:\\Windows", u"system32"},
        {u"C:\\Windows\\", u"\\", -1, kTrue, u"C:\\Windows", u""},
        {u"C:\\", u"\\", -1, kTrue, u"C:", u""},
        {u" abc ", u".", 0, kTrue, u" abc ", u""},
        {u" abc ", u".", -1, kTrue, u" abc ", u""},
        {u".ini", u".", 0, kTrue, u"", u"ini"},
        {u"abc.", u".", 0, kTrue, u"abc", u""},
        {u"a::b::c", u"::", -1, kTrue, u"a::b", u"c"},
        {u"a::b::c", u"::", 0, kTrue, u"a", u"b::c"},
        {u"   ", u".", 0, kFalse, u"", u""},
        {u"", u".", -1, kFalse, u"", u""},
        {u"a.b", u".", 1, kFalse, u"", u""},
        {u"aaa", u"aa", -1, kTrue, u"", u"a"},  // occurrences are taken left to right
        {u"aaaa", u"aa", -1, kTrue, u"aa", u""},
        {u"a.b", u"", 0, kTrue, u"", u"a.b"},
        {u"a.b", u"", -1, kTrue, u"a.b", u""},  // never loops on an empty separator
    };
    for (const auto& c : cases) {
        std::u16string left = u"old", right = u"old";
        EXPECT_EQ(Split_Str(c.text, c.sep, left, right, c.mode), c.result) << ToUtf8(c.text);
        EXPECT_EQ(left, c.left) << ToUtf8(c.text);
        EXPECT_EQ(right, c.right) << ToUtf8(c.text);
    }
}

TEST(SplitStr, TextMayBeTheLeftOutput) {
    std::u16string key = u"MsTori.old";
    std::u16string rest;
    EXPECT_EQ(Split_Str(key, u".", key, rest, 0), kTrue);
    EXPECT_EQ(key, u"MsTori");
    EXPECT_EQ(rest, u"old");
}

TEST(SplitStr, PositionsBeyond16BitsOverflow) {
    std::u16string left, right;
    std::u16string farSep = std::u16string(40000, u'x') + u".";
    EXPECT_EQ(ErrorNumberOf([&] { Split_Str(farSep, u".", left, right, 0); }), kErrOverflow);
    // Without an occurrence nothing is counted, however long the text.
    EXPECT_EQ(Split_Str(std::u16string(40000, u'x'), u".", left, right, -1), kTrue);
    EXPECT_EQ(left.size(), 40000u);
    // Many separators: split at the last one.
    std::u16string dots(32767, u'.');
    EXPECT_EQ(Split_Str(dots, u".", left, right, -1), kTrue);
    EXPECT_EQ(left, std::u16string(32766, u'.'));
    EXPECT_EQ(right, u"");
    // A separator near the 16-bit limit overflows at position + length.
    std::u16string nearEnd = std::u16string(32766, u'x') + u"::y";
    EXPECT_EQ(ErrorNumberOf([&] { Split_Str(nearEnd, u"::", left, right, 0); }), kErrOverflow);
}

TEST(TrimNull, ReplacesNulsAndTrims) {
    std::u16string nul(1, u'\0');
    struct Case {
        Value value;
        std::u16string find;
        std::u16string repl;
        std::u16string expected;
    } cases[] = {
        {Value::String(u"abc" + std::u16string(5, u'\0')), u"", u" ", u"abc"},
        {Value::String(u"ab" + nul + u"cd"), u"", u" ", u"ab cd"},
        {Value::String(u"  POS01 " + nul + u"   "), u"", u" ", u"POS01"},
        {Value::String(u"ab" + nul), u"", u"", u"ab" + nul},
        {Value::String(u"a-b-c"), u"-", u"+*", u"a+b+c"},
        {Value::String(u"a-b-c"), u"-b", u"+", u"a-b-c"},  // longer FindChr never matches
        {Value::String(u"\ta\t"), u"", u" ", u"\ta\t"},    // tabs stay
        {Value::Integer(7), u"", u" ", u"7"},
    };
    for (const auto& c : cases) {
        std::u16string find = c.find;
        EXPECT_EQ(Trim_Null(c.value, find, c.repl), c.expected) << ToUtf8(c.expected);
    }
}

TEST(TrimNull, NullGivesEmptyAndEmptyFindIsWrittenBack) {
    std::u16string find;
    EXPECT_EQ(Trim_Null(Value::Null(), find, u" "), u"");
    EXPECT_EQ(find, std::u16string(1, u'\0'));
}

}  // namespace
}  // namespace rivo
