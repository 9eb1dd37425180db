// Value, Currency and the run-time error report.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/util/error_number.h"
#include "util/currency.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/value.h"

namespace rivo {
namespace {

TEST(ValueText, StandardConversions) {
    struct Case {
        Value value;
        std::u16string text;
    } cases[] = {
        {Value(), u""},
        {Value::Integer(-12), u"-12"},
        {Value::Long(40000), u"40000"},
        {Value::Double(2.5), u"2.5"},
        {Value::Double(1e20), u"1E+20"},
        {Value::FromCurrency(Currency::FromScaled(15000)), u"1.5"},
        {Value::Date({2019, 10, 1}), u"2019/10/01"},
        {Value::Date({2019, 10, 1, 14, 30, 0}), u"2019/10/01 14:30:00"},
        {Value::Boolean(true), u"True"},
        {Value::String(u"abc"), u"abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.Text(), c.text) << ToUtf8(c.text);
}

TEST(ValueText, NullHasNoText) {
    try {
        (void)Value::Null().Text();
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrInvalidUseOfNull);
    }
}

TEST(CurrencyConversion, RoundsToNearestTenThousandthTiesToEven) {
    EXPECT_EQ(Currency::FromDouble(1.23455).Scaled(), 12346);  // binary value above the tie
    EXPECT_EQ(Currency::FromDouble(100.0 * 5 / 105.0).Scaled(), 47619);
    EXPECT_EQ(Currency::FromScaled(25000).ToLong(), 2);
    EXPECT_EQ(Currency::FromScaled(35000).ToLong(), 4);
    EXPECT_EQ(Currency::FromScaled(-25000).ToLong(), -2);
    EXPECT_THROW(Currency::FromLong(3000000000LL).ToLong(), RuntimeError);
}

// A driver's text of a money column: exact digits rounded to four decimals
// with ties to even, an exponent read as floating point, the range checked.
TEST(CurrencyParse, ReadsDriverTextOfMoney) {
    struct Case {
        const char16_t* text;
        int64_t scaled;
    };
    const Case cases[] = {
        {u"-12.3456", -123456},
        {u" 7 ", 70000},
        {u".5", 5000},
        {u"+1500", 15000000},
        {u"0.00005", 0},   // a tie goes to the even 0.0000
        {u"0.00015", 2},   // and to the even 0.0002
        {u"0.000051", 1},  // beyond the tie rounds up
        {u"1E2", 1000000},
        {u"922337203685477.5807", INT64_MAX},
        {u"-922337203685477.5808", INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCurrency(c.text).Scaled(), c.scaled) << ToUtf8(c.text);
    }
    EXPECT_EQ(test::ErrorNumberOf([] { ParseCurrency(u"922337203685477.5808"); }), kErrOverflow);
    EXPECT_EQ(test::ErrorNumberOf([] { ParseCurrency(u"money"); }), kErrTypeMismatch);
}

// A driver's text that is not wholly one number is refused, never read as
// the number it starts with: each of these once read as 1.2, 12, 26, 1, 12
// or 12. Numbers beyond range are an overflow; none reads as NaN or infinity.
TEST(CurrencyParse, ReadsTheWholeTextOrRefusesIt) {
    const struct {
        std::u16string text;
        int error;
    } cases[] = {
        {u"1.2.3", kErrTypeMismatch}, {u"12abc", kErrTypeMismatch},
        {u"0x1A", kErrTypeMismatch},  {u"1,234", kErrTypeMismatch},
        {u"12 34", kErrTypeMismatch}, {std::u16string(u"12\0 34", 6), kErrTypeMismatch},
        {u"1E2x", kErrTypeMismatch},  {u"1E", kErrTypeMismatch},
        {u"E5", kErrTypeMismatch},    {u".E5", kErrTypeMismatch},
        {u"NaN", kErrTypeMismatch},   {u"Infinity", kErrTypeMismatch},
        {u"-inf", kErrTypeMismatch},  {u"", kErrTypeMismatch},
        {u"-", kErrTypeMismatch},     {u"１２", kErrTypeMismatch},
        {u"1E15", kErrOverflow},      {u"-9.3E14", kErrOverflow},
        {u"1E400", kErrOverflow},     {u"0.000000001E999999999999", kErrOverflow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::ErrorNumberOf([&] { ParseCurrency(c.text); }), c.error) << ToUtf8(c.text);
    }
    // What remains a number: an exponent, also one too small to matter.
    EXPECT_EQ(ParseCurrency(u" -1.5e+3 ").Scaled(), -15000000);
    EXPECT_EQ(ParseCurrency(u"2.5E-5").Scaled(), 0);
    EXPECT_EQ(ParseCurrency(u"7E-400").Scaled(), 0);
}

TEST(DriverNumber, IsAlwaysFinite) {
    EXPECT_EQ(ParseDriverNumber(u"1E+38"), 1e38);
    EXPECT_EQ(ParseDriverNumber(u"99999999999999999999999999999999999999"), 1e38);
    EXPECT_EQ(ParseDriverNumber(u"-.5"), -0.5);
    for (std::u16string_view text : {u"nan", u"NAN(1)", u"inf", u"-Infinity", u"0x1p3", u"1e5 x"}) {
        EXPECT_EQ(test::ErrorNumberOf([&] { ParseDriverNumber(text); }), kErrTypeMismatch)
            << ToUtf8(std::u16string(text));
    }
    EXPECT_EQ(test::ErrorNumberOf([] { ParseDriverNumber(u"-1e309"); }), kErrOverflow);
}

TEST(RuntimeErrorReport, NegativeNumbersCarryTheirHexForm) {
    EXPECT_EQ(RuntimeErrorReport(RuntimeError(-2147217865, u"x")),
              u"実行時エラー '-2147217865 (80040e37)':\r\n\r\nx");
    EXPECT_EQ(RuntimeErrorReport(RuntimeError(91, u"y")), u"実行時エラー '91':\r\n\r\ny");
}

}  // namespace
}  // namespace rivo
