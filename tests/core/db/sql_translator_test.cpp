// The embedded engine's statement translator on its own: what SQLite is
// given for each kind of T-SQL text, and what is refused.
#include <gtest/gtest.h>

#include "db/ado/embedded/sql_translator.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {
namespace {

TranslatorCatalog Catalog() {
    TranslatorCatalog catalog;
    catalog.databases = {{u"MSKYAK", "main", u""},
                         {u"MSTORI", "MSTORI", u""},
                         {u"MSBAD", "MSBAD", u"データベース \"MSBAD\" を開けません。"}};
    catalog.versionText = "SQLite 3 (embedded SQL Server stand-in)";
    return catalog;
}

TEST(SqlTranslator, RewritesOnlyWhatSqliteCannotRead) {
    struct Case {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u" SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ",
         "SELECT * from \"MSTORI\".\"MTMISE\" where miseid = 12 "},
        {u" Update mstori.dbo.mtmise  set  TaxRFlg = 0  Where  SaisyuKosinDate <> '2019/10/01' and "
         u"miseid = -1 ",
         "Update \"MSTORI\".\"mtmise\" set TaxRFlg = 0 Where SaisyuKosinDate <> '2019/10/01' and "
         "miseid = -1 "},
        {u"SELECT * FROM MSKYAK.dbo.MKKYAK Where KyakID = 5",
         "SELECT * FROM \"main\".\"MKKYAK\" Where KyakID = 5"},
        {u"select * from MSTORI.dbo.MTGIJU G Where G.TankaA1 <> 0",
         "select * from \"MSTORI\".\"MTGIJU\" G Where G.TankaA1 <> 0"},
        {u"select G.* from MSTORI..MTGIJU G", "select G.* from \"MSTORI\".\"MTGIJU\" G"},
        {u"select MSTORI.dbo.MTGIJU.TaxFlg from MSTORI.dbo.MTGIJU",
         "select \"MSTORI\".\"MTGIJU\".TaxFlg from \"MSTORI\".\"MTGIJU\""},
        {u"select * from dbo.MKKYAK", "select * from \"main\".\"MKKYAK\""},
        {u"select @@VERSION", "select 'SQLite 3 (embedded SQL Server stand-in)'"},
        {u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ",
         "select * FROM main.rivo_catalog_sysdatabases where name = 'mskyak' "},
        {u"select * FROM mskyak.sys.database_files",
         "select * FROM main.rivo_catalog_database_files('MSKYAK')"},
        {u"select * from sys.database_files",
         "select * from main.rivo_catalog_database_files('MSKYAK')"},
        // Literals, quoted names and comments keep their meaning.
        {u"select 'MSTORI.dbo.X it''s', N'カナ' from t",
         "select 'MSTORI.dbo.X it''s', 'カナ' from t"},
        {u"select [a]]b], \"c\"\"d\", [x][y] from [MSTORI].[dbo].[My Table]",
         "select \"a]b\", \"c\"\"d\", \"x\" \"y\" from \"MSTORI\".\"My Table\""},
        {u"select 顧客名 from t -- MSTORI.dbo.X\n/* a /* nested */ b */ where 1=1;",
         "select \"顧客名\" from t where 1=1"},
        // Operators never run together into one SQLite operator.
        {u"select a|b, c !< 1, d !> 2, e != 3 from t", "select a|b, c >= 1, d <= 2, e <> 3 from t"},
        {u"select 1.5e3, .5, 7 from t", "select 1.5e3, .5, 7 from t"},
    };
    TranslatorCatalog catalog = Catalog();
    for (const Case& c : cases) {
        std::string out;
        try {
            out = TranslateStatement(c.in, catalog).sql;
        } catch (const RuntimeError& e) {
            out = std::string("error ") + e.what();
        }
        // Blank runs may differ; compare with single blanks.
        std::string expected;
        for (char ch : c.out) {
            if (!(ch == ' ' && !expected.empty() && expected.back() == ' ')) expected += ch;
        }
        EXPECT_EQ(out, expected) << ToUtf8(c.in);
    }
}

TEST(SqlTranslator, OperatorPairsStaySeparate) {
    TranslatorCatalog catalog = Catalog();
    EXPECT_EQ(TranslateStatement(u"select a||b, c==d, e->f from t", catalog).sql,
              "select a| |b, c= =d, e- >f from t");
}

TEST(SqlTranslator, RefusesWhatItCannotTranslate) {
    struct Case {
        std::u16string in;
        int32_t number;
    } cases[] = {
        {u"", kErrProviderStatement},
        {u"  -- only a comment", kErrProviderStatement},
        {u"drop table t", kErrProviderStatement},
        {u"pragma writable_schema = 1", kErrProviderStatement},
        {u"attach database 'x' as y", kErrProviderStatement},
        {u"select 1; select 2", kErrProviderStatement},
        {u"select 'open", kErrProviderStatement},
        {u"select [open", kErrProviderStatement},
        {u"select \"open", kErrProviderStatement},
        {u"select 1 /* open", kErrProviderStatement},
        {u"select [] from t", kErrProviderStatement},
        {u"select @v", kErrProviderStatement},
        {u"select @@servername", kErrProviderStatement},
        {u"select * from #t", kErrProviderStatement},
        {u"select ?1", kErrProviderStatement},
        {u"select :a", kErrProviderStatement},
        {u"select $a", kErrProviderStatement},
        {u"select `a` from t", kErrProviderStatement},
        {u"select 0x1F from t", kErrProviderStatement},
        {u"select 1\u3000from t", kErrProviderStatement},
        {std::u16string(u"select 'a\0b'", 13), kErrProviderStatement},
        {u"select * from x.sys.objects", kErrProviderStatement},
        {u"select * from sys.objects", kErrProviderStatement},
        {u"select * from MSTORI.guest.T", kErrProviderStatement},
        {u"select * from s.MSTORI.dbo.T.c", kErrProviderStatement},
        {u"select * from MSTORI.dbo.", kErrProviderStatement},
        {u"select * from .dbo.T", kErrProviderStatement},
        {u"select * from NOSUCH.dbo.T", kErrProviderInvalidObject},
        {u"select * from MSBAD.dbo.T", kErrProviderConnection},
    };
    TranslatorCatalog catalog = Catalog();
    for (const Case& c : cases) {
        try {
            std::string out = TranslateStatement(c.in, catalog).sql;
            ADD_FAILURE() << ToUtf8(c.in) << " translated to " << out;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.number) << ToUtf8(c.in);
            EXPECT_FALSE(e.Description().empty());
        }
    }
}

TEST(SqlTranslator, RecordsTableReferencesWithTheirOriginalText) {
    TranslatedStatement t = TranslateStatement(
        u"select * from mstori.DBO.MTGIJU G, dbo.MKKYAK where G.x = 1", Catalog());
    ASSERT_EQ(t.tables.size(), 2u);
    EXPECT_EQ(t.tables[0].schema, "MSTORI");
    EXPECT_EQ(t.tables[0].table, u"MTGIJU");
    EXPECT_EQ(t.tables[0].original, u"mstori.DBO.MTGIJU");
    EXPECT_EQ(t.tables[1].schema, "main");
    EXPECT_EQ(t.tables[1].original, u"dbo.MKKYAK");
}

}  // namespace
}  // namespace rivo::ado
