// The environment, read as the system reads it.
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "support/platform/scoped_env.h"

namespace rivo::platform {
namespace {

using test::ScopedEnv;

TEST(Environ, ReadsVariablesAsTheyAre) {
    ScopedEnv session("SESSIONNAME", "RDP-Tcp#3");
    ScopedEnv home("HOMEPATH", "\\Users\\太郎");
    ScopedEnv unset("RIVO_TEST_UNSET", nullptr);
    EXPECT_EQ(Environ(u"SESSIONNAME"), u"RDP-Tcp#3");
    EXPECT_EQ(Environ(u"HOMEPATH"), u"\\Users\\太郎");
    EXPECT_EQ(Environ(u"RIVO_TEST_UNSET"), u"");
    EXPECT_EQ(Environ(u""), u"");
}

}  // namespace
}  // namespace rivo::platform
