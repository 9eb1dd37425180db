// Open_CN and Close_CN against a store server on a temporary drive C.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "config/globals.h"
#include "db/ado/connection.h"
#include "db/connection_control.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

class ConnectionControl : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};
    void SetUp() override { store.UseAsServer(); }

    // The number of the error that `f` raises, or 0 when it raises none.
    template <class F>
    static int32_t RaisedNumber(F&& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.Number();
        }
        return 0;
    }
};

TEST_F(ConnectionControl, OpenAndCloseTheCustomerDatabase) {
    auto cn = std::make_shared<ado::Connection>();
    std::u16string error = u"stale";
    EXPECT_EQ(Open_CN(2, cn, error), -1);
    EXPECT_EQ(error, u"");
    ASSERT_TRUE(cn);
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    EXPECT_EQ(cn->ConnectionString(),
              u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK");

    error = u"stale";
    EXPECT_EQ(Close_CN(cn, &error), -1);
    EXPECT_EQ(error, u"");
    EXPECT_FALSE(cn);
}

TEST_F(ConnectionControl, FailedOpensReturnTheProviderError) {
    struct Case {
        const char* what;
        std::u16string server;
        std::u16string password;
        int32_t number;
        std::u16string text;
    } cases[] = {
        {"no such server", u"NOWHERE", u"RWD527", kErrProviderConnection,
         u"SQL Server が存在しないか、アクセスが拒否されました。"},
        {"wrong password", u"POS01", u"wrong", kErrProviderLogin,
         u"ユーザー 'MYML-YZY-TBGRWS' はログインできませんでした。"},
    };
    for (const auto& c : cases) {
        DbKyak = c.server;
        DbPassword = c.password;
        auto cn = std::make_shared<ado::Connection>();
        std::u16string error;
        EXPECT_EQ(Open_CN(2, cn, error), c.number) << c.what;
        EXPECT_EQ(error, c.text) << c.what;
        // The object stays, closed.
        ASSERT_TRUE(cn) << c.what;
        EXPECT_EQ(cn->State(), ado::adStateClosed) << c.what;
        // Closing it reports the closed-object error and still releases it.
        EXPECT_EQ(Close_CN(cn, &error), kErrObjectClosed) << c.what;
        EXPECT_EQ(error, ErrorDescription(kErrObjectClosed)) << c.what;
        EXPECT_FALSE(cn) << c.what;
    }
}

TEST_F(ConnectionControl, MissingDatabaseFileFailsToOpen) {
    std::filesystem::remove(store.DatabaseFile("MSLOCL"));
    auto cn = std::make_shared<ado::Connection>();
    std::u16string error;
    EXPECT_EQ(Open_CN(4, cn, error), kErrProviderConnection);
    EXPECT_NE(error.find(u"MSLOCL"), std::u16string::npos) << ToUtf8(error);
}

TEST_F(ConnectionControl, AssigningTheStringRaisesToTheCaller) {
    std::u16string error;
    ado::ConnectionRef none;
    EXPECT_EQ(RaisedNumber([&] { Open_CN(2, none, error); }), kErrObjectNotSet);

    auto cn = std::make_shared<ado::Connection>();
    ASSERT_EQ(Open_CN(2, cn, error), -1);
    EXPECT_EQ(RaisedNumber([&] { Open_CN(4, cn, error); }), kErrObjectOpen);
    // The open connection is untouched.
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    EXPECT_EQ(cn->DatabaseName(), u"MSKYAK");
    Close_CN(cn);
}

TEST_F(ConnectionControl, CloseNeverRaisesAndAlwaysReleases) {
    auto cn = std::make_shared<ado::Connection>();
    std::u16string error;
    ASSERT_EQ(Open_CN(2, cn, error), -1);
    EXPECT_EQ(Close_CN(cn), -1);
    EXPECT_FALSE(cn);

    // A second close finds no object.
    EXPECT_EQ(Close_CN(cn, &error), kErrObjectNotSet);
    EXPECT_EQ(error, ErrorDescription(kErrObjectNotSet));
    EXPECT_FALSE(cn);
    // Without an error text the same happens.
    EXPECT_EQ(Close_CN(cn), kErrObjectNotSet);

    // A connection that was never opened.
    cn = std::make_shared<ado::Connection>();
    EXPECT_EQ(Close_CN(cn), kErrObjectClosed);
    EXPECT_FALSE(cn);
}

TEST_F(ConnectionControl, CloseReleasesOneReferenceOnly) {
    auto cn = std::make_shared<ado::Connection>();
    std::u16string error;
    ASSERT_EQ(Open_CN(2, cn, error), -1);
    ado::ConnectionRef other = cn;
    EXPECT_EQ(Close_CN(cn), -1);
    EXPECT_FALSE(cn);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->State(), ado::adStateClosed);
}

}  // namespace
}  // namespace rivo
