// Decimal, the value SQL Server's numeric and decimal columns arrive as: its
// text, its order, its conversions at their limits, and the helpers that
// read field values.
#include "util/decimal.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/util/error_number.h"
#include "util/runtime_error.h"
#include "util/string_helpers.h"
#include "util/text.h"
#include "util/value.h"
#include "util/value_conversion.h"

namespace rivo {
namespace {

using test::ErrorNumberOf;

Decimal D(std::u16string_view text) {
    std::optional<Decimal> d = Decimal::Parse(text);
    if (!d) ADD_FAILURE() << "not a decimal: " << ToUtf8(std::u16string(text));
    return d.value_or(Decimal());
}

TEST(DecimalText, ExactDigitsWithoutExponentOrTrailingZeros) {
    struct Case {
        std::u16string input;
        std::u16string text;
        int scale;
    } cases[] = {
        // Log sequence numbers of a backed-up database: numeric(25,0).
        {u"48000000041600037", u"48000000041600037", 0},
        {u"9999999999999999999999999", u"9999999999999999999999999", 0},
        // The largest magnitude, 2^96 - 1.
        {u"79228162514264337593543950335", u"79228162514264337593543950335", 0},
        {u"-8.50", u"-8.5", 2},
        {u"10.00", u"10", 2},
        {u"0.250", u"0.25", 3},
        {u".5", u"0.5", 1},
        {u"+7", u"7", 0},
        {u"  000123  ", u"123", 0},
        {u"-0.000", u"0", 3},
        {u"0.0000000000000000000000000001", u"0.0000000000000000000000000001", 28},
        // Beyond scale 28 the fraction is rounded, half to even.
        {u"0.00000000000000000000000000015", u"0.0000000000000000000000000002", 28},
        {u"0.00000000000000000000000000025", u"0.0000000000000000000000000002", 28},
        // A numeric(38,10) value whose digits pass 96 bits keeps as many
        // digits of its fraction as fit.
        {u"1234567890123456789012345.6789012345", u"1234567890123456789012345.6789", 4},
        {u"79228162514264337593543950335.4", u"79228162514264337593543950335", 0},
        // 29 digits that pass 96 bits: the 29th is rounded away.
        {u"8.2345678901234567890123456789", u"8.234567890123456789012345679", 27},
        {u"9.9999999999999999999999999999", u"10", 27},
    };
    for (const auto& c : cases) {
        Decimal d = D(c.input);
        EXPECT_EQ(d.Text(), c.text) << ToUtf8(c.input);
        EXPECT_EQ(d.Scale(), c.scale) << ToUtf8(c.input);
        EXPECT_EQ(Value::FromDecimal(d).Text(), c.text) << ToUtf8(c.input);
    }
}

TEST(DecimalText, OtherFormsAndWholePartsBeyond96BitsAreNotDecimals) {
    for (std::u16string_view text :
         {u"", u" ", u"-", u".", u"1e5", u"1.2.3", u"12a", u"１２", u"0x10",
          u"79228162514264337593543950336", u"79228162514264337593543950335.5",
          u"12345678901234567890123456789012345678"}) {
        EXPECT_FALSE(Decimal::Parse(text).has_value()) << ToUtf8(std::u16string(text));
    }
}

TEST(DecimalOrder, ComparesByValueWhateverTheScale) {
    EXPECT_EQ(D(u"1.50"), D(u"1.5"));
    EXPECT_EQ(D(u"-0.00"), D(u"0"));
    EXPECT_EQ(Value::FromDecimal(D(u"8.00")), Value::FromDecimal(D(u"8")));
    EXPECT_LT(D(u"2"), D(u"10"));
    EXPECT_LT(D(u"-3"), D(u"-2.99"));
    EXPECT_LT(D(u"-0.1"), D(u"0"));
    EXPECT_LT(D(u"0.1"), D(u"0.1000000000000000000000000001"));
    EXPECT_LT(D(u"48000000041600036"), D(u"48000000041600036.5"));
    EXPECT_FALSE(D(u"48000000041600037") < D(u"48000000041600036.9999"));
    // The digits the coarser scale lacks decide, whichever side has them.
    EXPECT_NE(D(u"1.55"), D(u"1.5"));
    EXPECT_LT(D(u"1.5"), D(u"1.55"));
    EXPECT_FALSE(D(u"1.55") < D(u"1.5"));
    EXPECT_LT(D(u"-1.55"), D(u"-1.5"));
    EXPECT_NE(Value::FromDecimal(D(u"8.01")), Value::FromDecimal(D(u"8")));
}

TEST(DecimalConversion, CIntAndCLngRoundHalfToEvenAndOverflowAtTheirLimits) {
    struct Case {
        std::u16string text;
        int error;      // of CLng
        int32_t value;  // of CLng
    } cases[] = {
        {u"2.5", 0, 2},
        {u"3.5", 0, 4},
        {u"-2.5", 0, -2},
        {u"2.5000000000001", 0, 3},
        {u"2147483647.4999", 0, 2147483647},
        {u"2147483647.5", kErrOverflow, 0},
        {u"-2147483648.5", 0, -2147483648},
        {u"-2147483648.5000001", kErrOverflow, 0},
        {u"48000000041600037", kErrOverflow, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ErrorNumberOf([&] { value = D(c.text).ToLong(); }), c.error) << ToUtf8(c.text);
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << ToUtf8(c.text);
        }
    }
    EXPECT_EQ(D(u"32767.4").ToInteger(), 32767);
    EXPECT_EQ(D(u"-32768.5").ToInteger(), -32768);
    EXPECT_EQ(ErrorNumberOf([] { D(u"32767.5").ToInteger(); }), kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { D(u"-32769").ToInteger(); }), kErrOverflow);
}

TEST(DecimalConversion, CCurRoundsToTenThousandthsAndOverflowsBeyondItsRange) {
    EXPECT_EQ(D(u"1.23455").ToCurrency().Scaled(), 12346);
    EXPECT_EQ(D(u"1.23445").ToCurrency().Scaled(), 12344);
    EXPECT_EQ(D(u"-1.23445000001").ToCurrency().Scaled(), -12345);
    EXPECT_EQ(D(u"8").ToCurrency().Scaled(), 80000);
    EXPECT_EQ(D(u"922337203685477.5807").ToCurrency().Scaled(), INT64_MAX);
    EXPECT_EQ(D(u"-922337203685477.5808").ToCurrency().Scaled(), INT64_MIN);
    EXPECT_EQ(ErrorNumberOf([] { D(u"922337203685477.58075").ToCurrency(); }), kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { D(u"48000000041600037").ToCurrency(); }), kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { D(u"79228162514264337593543950335").ToCurrency(); }),
              kErrOverflow);
    // Scaling to four decimals passes 96 bits and would wrap round to
    // 0.9664, well inside the range.
    EXPECT_EQ(ErrorNumberOf([] { D(u"7922816251426433759354396").ToCurrency(); }), kErrOverflow);
}

TEST(DecimalConversion, CDblIsTheNearestDouble) {
    EXPECT_EQ(D(u"0.1").ToDouble(), 0.1);
    EXPECT_EQ(D(u"-8.5").ToDouble(), -8.5);
    EXPECT_EQ(D(u"48000000041600037").ToDouble(), 48000000041600037.0);
    EXPECT_EQ(D(u"79228162514264337593543950335").ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(Value::FromDecimal(D(u"2.25")).AsDecimal().ToDouble(), 2.25);
}

TEST(DecimalFields, NullSafeHelpersAcceptThem) {
    // A tax rate column of numeric(5,2), a store id of numeric(4,0).
    EXPECT_EQ(Null_Int(Value::FromDecimal(D(u"10.00"))), 10);
    EXPECT_EQ(Null_Int(Value::FromDecimal(D(u"8.50"))), 8);
    EXPECT_EQ(Null_Int(Value::FromDecimal(D(u"9.5"))), 10);
    EXPECT_EQ(Null_Int(Value::FromDecimal(D(u"9.6"))), 10);  // a rate is never cut to 9 %
    EXPECT_EQ(Null_Int(Value::FromDecimal(D(u"-32768.4"))), -32768);
    EXPECT_EQ(ErrorNumberOf([] { Null_Int(Value::FromDecimal(D(u"48000000041600037"))); }),
              kErrOverflow);
    EXPECT_EQ(Null_Str(Value::FromDecimal(D(u"48000000041600037")), 0, kFalse),
              u"48000000041600037");
    EXPECT_EQ(Null_Str(Value::FromDecimal(D(u"-8.50")), 3, kFalse), u"-8.");
    EXPECT_EQ(Null_Date(Value::FromDecimal(D(u"20191001")), u"yyyy/mm/dd"), u"");
    EXPECT_EQ(Value::FromDecimal(D(u"1")).Type(), VarType::Decimal);
}

}  // namespace
}  // namespace rivo
