// Null_Date and Null_Int.
#include <gtest/gtest.h>

#include "util/runtime_error.h"
#include "util/text.h"
#include "util/value_conversion.h"

namespace rivo {
namespace {

TEST(NullDate, FormatsDatesAndRejectsEverythingElse) {
    struct Case {
        Value value;
        std::u16string expected;
    } cases[] = {
        {Value::Null(), u""},
        {Value(), u""},
        {Value::String(u""), u""},
        {Value::Long(20191001), u""},
        {Value::Double(43739.0), u""},
        {Value::Boolean(true), u""},
        {Value::String(u"20191001"), u""},
        {Value::String(u"abc"), u""},
        {Value::String(u"2019/02/30"), u""},
        {Value::String(u"2019/10/01x"), u""},
        {Value::Date({2019, 10, 1, 14, 30, 0}), u"2019/10/01"},
        {Value::Date({2019, 9, 6}), u"2019/09/06"},
        {Value::String(u"2019/10/01"), u"2019/10/01"},
        {Value::String(u"2019-10-01"), u"2019/10/01"},
        {Value::String(u"2019/9/6"), u"2019/09/06"},
        {Value::String(u" 2019/9/6 "), u"2019/09/06"},
        {Value::String(u"2019/10/01 14:30"), u"2019/10/01"},
        {Value::String(u"2019/10/01 14:30:15"), u"2019/10/01"},
        {Value::String(u"2019/10/01 25:30"), u""},
        {Value::String(u"2019年9月6日"), u"2019/09/06"},
        {Value::String(u"19/10/01"), u"2019/10/01"},
        // Two-digit years: 00-29 are this century, 30-99 the last.
        {Value::String(u"00/01/01"), u"2000/01/01"},
        {Value::String(u"29/01/01"), u"2029/01/01"},
        {Value::String(u"30/01/01"), u"1930/01/01"},
        {Value::String(u"99/12/31"), u"1999/12/31"},
        {Value::String(u"2020/02/29"), u"2020/02/29"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Null_Date(c.value, u"yyyy/mm/dd"), c.expected)
            << (c.value.IsNull() ? "Null" : ToUtf8(c.value.Text()));
    }
}

TEST(NullDate, OtherPatterns) {
    Value d = Value::Date({2019, 9, 6, 8, 5, 3});
    EXPECT_EQ(Null_Date(d, u"yyyy-mm-dd"), u"2019-09-06");
    EXPECT_EQ(Null_Date(d, u"yy/m/d"), u"19/9/6");
    EXPECT_EQ(Null_Date(d, u"yyyymmdd hh:mm:ss"), u"20190906 08:05:03");
    EXPECT_EQ(Null_Date(d, u"yyyy\"年\"m\"月\""), u"2019年9月");
}

TEST(NullInt, ConvertsNumbersAndNumericTexts) {
    struct Case {
        Value value;
        int16_t expected;
    } cases[] = {
        {Value::Null(), 0},
        {Value(), 0},
        {Value::String(u""), 0},
        {Value::String(u"abc"), 0},
        {Value::String(u"12abc"), 0},
        {Value::String(u"1 2"), 0},
        {Value::String(u"."), 0},
        {Value::String(u"1e"), 0},
        {Value::String(u"2019/10/01"), 0},
        {Value::Date({2019, 10, 1}), 0},
        {Value::String(u" 12 "), 12},
        {Value::String(u"12"), 12},
        {Value::String(u"-7"), -7},
        {Value::String(u"+7"), 7},
        {Value::String(u"2.5"), 2},
        {Value::String(u"3.5"), 4},
        {Value::String(u"-2.5"), -2},
        {Value::String(u"1,234"), 1234},
        {Value::String(u"1.2e3"), 1200},
        {Value::String(u".5"), 0},
        {Value::String(u"１２"), 12},  // full-width digits
        {Value::String(u"-32768"), -32768},
        {Value::String(u"32767.4"), 32767},
        {Value::Double(2.5), 2},
        {Value::Double(3.5), 4},
        {Value::Double(-0.5), 0},
        {Value::Integer(-5), -5},
        {Value::Long(32767), 32767},
        {Value::Boolean(true), -1},
        {Value::Boolean(false), 0},
        {Value::FromCurrency(Currency::FromScaled(25000)), 2},
        {Value::FromCurrency(Currency::FromScaled(35000)), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Null_Int(c.value), c.expected)
            << (c.value.IsNull() ? "Null" : ToUtf8(c.value.Text()));
    }
}

TEST(NullInt, OutOfRangeOverflows) {
    const Value cases[] = {
        Value::Long(40000),
        Value::String(u"40000"),
        Value::String(u"32767.5"),
        Value::String(u"-32769"),
        Value::String(u"1e10"),
        Value::Double(1e300),
        Value::FromCurrency(Currency::FromLong(100000)),
    };
    for (const auto& v : cases) {
        try {
            Null_Int(v);
            ADD_FAILURE() << ToUtf8(v.Text());
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrOverflow);
            EXPECT_EQ(e.Description(), u"オーバーフローしました。");
        }
    }
}

TEST(NullInt, TextBeyondDoubleRangeIsNotNumeric) {
    EXPECT_EQ(Null_Int(Value::String(u"1e999")), 0);
}

}  // namespace
}  // namespace rivo
