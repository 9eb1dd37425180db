// Keisan: tax conversion and rounding of prices in currency arithmetic.
#include <gtest/gtest.h>

#include "tax/keisan.h"
#include "tax/tax_globals.h"
#include "util/runtime_error.h"

namespace rivo::tax {
namespace {

class KeisanTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetTaxGlobals(); }
    void TearDown() override { ResetTaxGlobals(); }

    int32_t Run(int32_t terget, int16_t tankaFlg, int16_t roundMode, int16_t tenUnit = 0) {
        KeisanRoundMode = roundMode;
        KeisanTenUnit = tenUnit;
        return Keisan(terget, tankaFlg);
    }
};

TEST_F(KeisanTest, ConversionAndRoundingInUnitsOfOne) {
    struct Case {
        int32_t terget;
        int16_t flg;
        int32_t mode0, mode1, mode2, mode3;
    } cases[] = {
        {1050, 1, 1080, 1080, 1080, 1080},  // 1080
        {1050, 2, 1000, 1000, 1000, 1000},  // 1000
        {100, 1, 102, 103, 103, 103},       // 102.8571
        {100, 2, 95, 96, 95, 95},           // 95.2381
        {-100, 2, -95, -96, -95, -95},      // -95.2381: rounded on its absolute value
        {101, 2, 96, 97, 96, 96},           // 96.1905
        {-101, 1, -103, -104, -104, -104},  // -103.8857
        {20, 2, 19, 19, 19, 19},            // 19.0476: a fraction below a tenth is dropped
        {19, 2, 18, 18, 18, 18},            // 18.0952
        {18, 2, 17, 18, 17, 17},            // 17.1429: a tenth or more rounds up in mode 1
        {1239, 0, 1239, 1239, 1239, 1239},  // no conversion
        {-7, 0, -7, -7, -7, -7},
        {0, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 0},
        {0, 2, 0, 0, 0, 0},
        {0, 5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.terget, c.flg, 0), c.mode0) << c.terget << "/" << c.flg;
        EXPECT_EQ(Run(c.terget, c.flg, 1), c.mode1) << c.terget << "/" << c.flg;
        EXPECT_EQ(Run(c.terget, c.flg, 2), c.mode2) << c.terget << "/" << c.flg;
        EXPECT_EQ(Run(c.terget, c.flg, 3), c.mode3) << c.terget << "/" << c.flg;
        EXPECT_EQ(Run(c.terget, c.flg, -1), c.mode3) << c.terget << "/" << c.flg;
    }
}

TEST_F(KeisanTest, UnitsOfTenRoundAtTheTensDigit) {
    EXPECT_EQ(Run(1234, 0, 2, 1), 1230);  // 123.4
    EXPECT_EQ(Run(1235, 0, 2, 1), 1240);  // 123.5 rounds half up
    EXPECT_EQ(Run(1234, 1, 0, 1), 1260);  // 126.9257
    EXPECT_EQ(Run(1239, 0, 0, 1), 1230);
    EXPECT_EQ(Run(1231, 0, 1, 1), 1240);  // 123.1 is a tenth: up
    EXPECT_EQ(Run(-1239, 0, 0, 1), -1230);
    EXPECT_EQ(Run(-1231, 0, 1, 1), -1240);
    // Without rounding the fraction survives the multiplication by ten.
    EXPECT_EQ(Run(1234, 1, 3, 1), 1269);  // 1269.257
    // Only the value 1 means units of ten.
    EXPECT_EQ(Run(1239, 0, 0, 2), 1239);
}

TEST_F(KeisanTest, ResultOutside32BitsRaisesOverflow) {
    for (int16_t mode : {0, 1, 2, 3}) {
        try {
            Run(INT32_MAX, 1, mode);  // about 2.2 thousand million with 8 % tax
            ADD_FAILURE() << "no error in mode " << mode;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrOverflow);
        }
    }
    // 214748364.7 rounds to 214748365, which overflows once multiplied by ten.
    EXPECT_THROW(Run(INT32_MAX, 0, 2, 1), RuntimeError);
    EXPECT_EQ(Run(INT32_MAX, 0, 0, 1), 2147483640);
    // The extremes themselves fit.
    EXPECT_EQ(Run(INT32_MIN, 0, 0), INT32_MIN);
    EXPECT_EQ(Run(INT32_MAX, 2, 2), 2045222521);
}

}  // namespace
}  // namespace rivo::tax
