// Value, Currency and the run-time error report.
#include <gtest/gtest.h>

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

TEST(RuntimeErrorReport, NegativeNumbersCarryTheirHexForm) {
    EXPECT_EQ(RuntimeErrorReport(RuntimeError(-2147217865, u"x")),
              u"実行時エラー '-2147217865 (80040e37)':\r\n\r\nx");
    EXPECT_EQ(RuntimeErrorReport(RuntimeError(91, u"y")), u"実行時エラー '91':\r\n\r\ny");
}

}  // namespace
}  // namespace rivo
