// The ODBC driver manager loaded on first use: a program that cannot load it
// fails the ODBC connection's open with the provider's own connection
// error, and a program that never opens an ODBC connection never loads it.
#include "db/ado/odbc/odbc_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "db/ado/provider.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {
namespace {

bool DriverManagerLoaded() {
    for (const char* name : {"libodbc.so.2", "libodbc.so"}) {
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

// Each case runs in a process of its own (the driver manager is opened once
// per process), started anew for the test rather than forked.
class OdbcDriverManager : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OdbcDriverManager, OneThatCannotBeLoadedFailsTheOpen) {
    EXPECT_EXIT(
        {
            odbc::DriverManagerLibraries() = {"librivo-no-such-driver-manager.so.2"};
            ConnectionParams params;
            params.server = u"TENPO";
            params.database = u"MSKYAK";
            auto provider = MakeOdbcProvider(u"SQL Server");
            try {
                provider->Open(params);
                std::cerr << "opened";
                std::exit(1);
            } catch (const RuntimeError& e) {
                const bool expected =
                    e.Number() == kErrProviderConnection &&
                    e.Description() == u"ODBC ドライバー マネージャーを利用できません。";
                std::cerr << ToUtf8(e.Description());
                std::exit(expected && !DriverManagerLoaded() ? 0 : 2);
            }
        },
        ::testing::ExitedWithCode(0), "ODBC ドライバー マネージャーを利用できません。");
}

TEST_F(OdbcDriverManager, IsNotLoadedUntilAConnectionNeedsIt) {
    EXPECT_EXIT(
        {
            std::cerr << (DriverManagerLoaded() ? "loaded" : "not loaded");
            std::exit(DriverManagerLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "not loaded");
}

}  // namespace
}  // namespace rivo::ado
