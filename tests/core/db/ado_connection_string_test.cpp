// ADO connection strings as the stand-in reads them.
#include <gtest/gtest.h>

#include "db/ado/provider.h"
#include "util/text.h"

namespace rivo::ado {
namespace {

TEST(ConnectionString, ItemsKeysAndQuotes) {
    ConnectionParams p = ParseConnectionString(
        u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK");
    EXPECT_EQ(p.provider, u"SQLOLEDB");
    EXPECT_EQ(p.server, u"POS01");
    EXPECT_EQ(p.uid, u"MYML-YZY-TBGRWS");
    EXPECT_EQ(p.pwd, u"RWD527");
    EXPECT_EQ(p.database, u"MSKYAK");

    p = ParseConnectionString(
        u" Data Source = HOST\\SQL ; USER ID=sa;Password=\"a;b\"\"c\";Initial Catalog='x "
        u"y';junk;=v;");
    EXPECT_EQ(p.server, u"HOST\\SQL");
    EXPECT_EQ(p.uid, u"sa");
    EXPECT_EQ(p.pwd, u"a;b\"c");
    EXPECT_EQ(p.database, u"x y");
    EXPECT_EQ(p.items.at(u"data source"), u"HOST\\SQL");

    // Empty items stay empty; the last of a repeated item counts, so a
    // server value carrying ";database=..." cannot replace the database
    // item that follows it.
    p = ParseConnectionString(u"server=X;database=../../etc;uid=;pwd=;database=MSKYAK");
    EXPECT_EQ(p.database, u"MSKYAK");
    EXPECT_EQ(p.uid, u"");
    p = ParseConnectionString(u"server=;database=");
    EXPECT_EQ(p.server, u"");
    EXPECT_EQ(p.database, u"");
}

}  // namespace
}  // namespace rivo::ado
