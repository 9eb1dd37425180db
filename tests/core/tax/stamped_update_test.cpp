// Statement texts of the stamped master updates, blank for blank.
#include <gtest/gtest.h>

#include "support/util/blanks.h"

#include "config/globals.h"
#include "tax/stamped_update.h"
#include "tax/tax_globals.h"
#include "util/text.h"

namespace rivo::tax {
namespace {

using test::Blanks;

class StampedUpdateTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConfigGlobals();
        ResetTaxGlobals();
        MiseID = 12;
        SyoriDate = u"2019/10/01";
    }
    void TearDown() override {
        ResetConfigGlobals();
        ResetTaxGlobals();
    }
};

TEST_F(StampedUpdateTexts, MiseJob2ForEveryChoice) {
    struct Case {
        int16_t reduced;
        int16_t standard;
        std::u16string s1;
        std::u16string s2;
    } cases[] = {
        {0, 0,
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·0··Where··SaisyuKosinDate·=·'2019/10/01'·and··"
         u"SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·0·,·SaisyuKosinDate·=·'2019/10/01',··"
         u"SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··SaisyuKosinFlg·<>·9··"
         u"and·miseid·=·12·"},
        {0, 1,
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·0··,TaxRitu·=·10··,DenTeseOkDate·=·'2019/10/"
         u"01'··Where··SaisyuKosinDate·=·'2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·0··,TaxRitu·=·10··,DenTeseOkDate·=·'2019/10/"
         u"01'·,·SaisyuKosinDate·=·'2019/10/01',··SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'"
         u"2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·"},
        {1, 0,
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·1··,TaxRituR·=·8··Where··SaisyuKosinDate·=·'"
         u"2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·1··,TaxRituR·=·8·,·SaisyuKosinDate·=·'2019/10/"
         u"01',··SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··SaisyuKosinFlg·<>·"
         u"9··and·miseid·=·12·"},
        {1, 1,
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·1··,TaxRituR·=·8··,TaxRitu·=·10··,"
         u"DenTeseOkDate·=·'2019/10/01'··Where··SaisyuKosinDate·=·'2019/10/01'·and··SaisyuKosinFlg·"
         u"<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.mtmise··set··TaxRFlg·=·1··,TaxRituR·=·8··,TaxRitu·=·10··,"
         u"DenTeseOkDate·=·'2019/10/01'·,·SaisyuKosinDate·=·'2019/10/01',··SaisyuKosinFlg·=·2··"
         u"Where··SaisyuKosinDate·<>·'2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·"},
    };
    for (const auto& c : cases) {
        TaxOption = {c.reduced, c.standard};
        const StampedStatements s = MiseJob2_Statements(u"2019/10/01");
        EXPECT_EQ(s.Statement1, Blanks(c.s1)) << c.reduced << c.standard;
        EXPECT_EQ(s.Statement2, Blanks(c.s2)) << c.reduced << c.standard;
    }
}

TEST_F(StampedUpdateTexts, DenTeseOkDateTakesTheRegisterDateNotTheTargetDay) {
    TaxOption = {0, 1};
    SyoriDate = u"2019/10/05";
    const StampedStatements s = MiseJob2_Statements(u"2019/10/01");
    EXPECT_NE(s.Statement1.find(u" ,DenTeseOkDate = '2019/10/05' "), std::u16string::npos);
    EXPECT_NE(s.Statement1.find(u" SaisyuKosinDate = '2019/10/01'"), std::u16string::npos);
}

TEST_F(StampedUpdateTexts, EmptySetListHasNoBareComma) {
    TaxOption = {-1, 0};
    EXPECT_EQ(MiseJob2_SetList(TaxOption, SyoriDate), u"");
    const StampedStatements s = MiseJob2_Statements(u"2019/10/01");
    EXPECT_EQ(s.Statement1, Blanks(u"·Update·mstori.dbo.mtmise··set··Where··SaisyuKosinDate·=·'"
                                   u"2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·"));
    EXPECT_EQ(s.Statement2,
              Blanks(u"·Update·mstori.dbo.mtmise··set··SaisyuKosinDate·=·'2019/10/01',··"
                     u"SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··"
                     u"SaisyuKosinFlg·<>·9··and·miseid·=·12·"));
}

TEST_F(StampedUpdateTexts, FamilyWithTheValuesTheSystemHolds) {
    TenTaxFlg = -1;
    struct Case {
        StampedStatements (*build)(const std::u16string&);
        std::u16string s1;
        std::u16string s2;
    } cases[] = {
        {GijuJob_Statements,
         u"·Update·mstori.dbo.MTGIJU··Set·TaxFlg·=·0·Where··SaisyuKosinDate·=·'2019/10/01'·and··"
         u"SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.MTGIJU··set·TaxFlg·=·0,··SaisyuKosinDate·=·'2019/10/01',··"
         u"SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··SaisyuKosinFlg·<>·9··"
         u"and·miseid·=·12·"},
        {TenJob_Statements,
         u"·Update·MSTORI.dbo.MTTENP··Set·TaxFlg·=·-1·Where··SaisyuKosinDate·=·'2019/10/01'·and··"
         u"SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·MSTORI.dbo.MTTENP··set·TaxFlg·=·-1,··SaisyuKosinDate·=·'2019/10/01',··"
         u"SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··SaisyuKosinFlg·<>·9··"
         u"and·miseid·=·12·"},
        {MiseJob_Statements,
         u"·Update·mstori.dbo.mtmise··set··TaxMarutani·=·0,··TaxMaruFlg·=·0··Where··"
         u"SaisyuKosinDate·=·'2019/10/01'·and··SaisyuKosinFlg·<>·9··and·miseid·=·12·",
         u"·Update·mstori.dbo.mtmise··set··TaxMarutani·=·0,··TaxMaruFlg·=·0·,·SaisyuKosinDate·=·'"
         u"2019/10/01',··SaisyuKosinFlg·=·2··Where··SaisyuKosinDate·<>·'2019/10/01'·and··"
         u"SaisyuKosinFlg·<>·9··and·miseid·=·12·"},
    };
    for (const auto& c : cases) {
        const StampedStatements s = c.build(u"2019/10/01");
        EXPECT_EQ(s.Statement1, Blanks(c.s1));
        EXPECT_EQ(s.Statement2, Blanks(c.s2));
    }
}

TEST_F(StampedUpdateTexts, ValuesAndStoreIdAreWrittenAsPlainDecimals) {
    MiseID = -5;
    GijuTaxFlg = -32768;
    MiseTaxMarutani = 3;
    MiseTaxMaruFlg = 32767;
    EXPECT_EQ(GijuJob_Statements(u"2020/01/02").Statement1,
              u" Update mstori.dbo.MTGIJU  Set TaxFlg = -32768 Where  SaisyuKosinDate = "
              u"'2020/01/02' and  SaisyuKosinFlg <> 9  and miseid = -5 ");
    EXPECT_EQ(MiseJob_Statements(u"2020/01/02").Statement1,
              u" Update mstori.dbo.mtmise  set  TaxMarutani = 3,  TaxMaruFlg = 32767  Where  "
              u"SaisyuKosinDate = '2020/01/02' and  SaisyuKosinFlg <> 9  and miseid = -5 ");
}

}  // namespace
}  // namespace rivo::tax
