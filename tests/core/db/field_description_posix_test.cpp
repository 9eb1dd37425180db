// Field descriptions over ODBC: the SQL Server test driver describes the
// store master's columns as Microsoft's SQL Server driver does, and the
// Recordset hands the description on as it is.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/described_fields.h"
#include "support/db/mssql_server.h"
#include "support/db/mssql_store_script.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::Describe;
using test::Described;

TEST(FieldDescription, OdbcGivesTheDriversOwnDescription) {
    test::ScopedMssqlServer server(test::MssqlStoreScript());
    if (!server.Available()) GTEST_SKIP() << "the SQL Server test driver is not built";
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK");
    ado::Recordset rs;
    rs.Open(u" SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ", cn);
    const std::vector<Described> described = Describe(rs);
    ASSERT_EQ(described.size(), 12u);
    // As Microsoft's SQL Server driver describes these types.
    EXPECT_EQ(described[0], (Described{"MiseID", "smallint", 5, 0}));
    EXPECT_EQ(described[1], (Described{"MiseName", "nvarchar", 40, 0}));
    EXPECT_EQ(described[2], (Described{"SyoriDate", "datetime", 23, 3}));
    EXPECT_EQ(described[4], (Described{"TaxRitu", "numeric", 3, 0}));
    EXPECT_EQ(described[9], (Described{"KihonRyokin", "money", 19, 4}));
    EXPECT_EQ(described[10], (Described{"SaisyuKosinDate", "char", 10, 0}));
    rs.Close();
    cn->Close();
}

}  // namespace
}  // namespace rivo
