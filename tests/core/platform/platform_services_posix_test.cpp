// The system directory off Windows.
#include <gtest/gtest.h>

#include "platform/system_directory.h"

namespace rivo::platform {
namespace {

TEST(SystemDirectory, AnswersWindowsSystem32OnDriveC) {
    char buffer[261];
    EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 19u);
    EXPECT_STREQ(buffer, "C:\\Windows\\system32");
    char small[5] = "abcd";
    EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), 20u);  // too small: size needed
    EXPECT_STREQ(small, "abcd");
    EXPECT_EQ(WindowsDirectory(), u"C:\\Windows");
}

}  // namespace
}  // namespace rivo::platform
