// Failures of the system and the standard library (an I/O error while
// listing, memory, a path the system refuses) become run-time errors with
// the platform's own Japanese descriptions: reported in the message box and
// on standard error like any other, status 1, nothing changed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "db/ado/provider.h"
#include "platform/error_output.h"
#include "support/db/forwarding_provider.h"
#include "support/platform/stderr_text.h"
#include "support/window/window_fixture.h"
#include "tax/tax_globals.h"
#include "util/runtime_error.h"

namespace rivo::test {
namespace {

std::filesystem::filesystem_error ListingFailure(int error) {
    return std::filesystem::filesystem_error("directory iterator cannot advance",
                                             std::filesystem::path("/srv/drive_c/MSSQL"),
                                             std::error_code(error, std::generic_category()));
}

TEST(AsRuntimeError, GivesTheNumbersAndDescriptionsOfThePlatform) {
    struct Case {
        std::function<void()> fail;
        int32_t number;
        std::u16string description;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, 7, u"メモリが不足しています。"},
        {[] { throw std::length_error("vector"); }, 7, u"メモリが不足しています。"},
        {[] { throw std::system_error(ENOMEM, std::generic_category()); }, 7,
         u"メモリが不足しています。"},
        {[] { throw ListingFailure(EIO); }, 57, u"デバイス I/O エラーです。"},
        {[] { throw ListingFailure(ENOSPC); }, 57, u"デバイス I/O エラーです。"},
        {[] { throw ListingFailure(EACCES); }, 75, u"パス名が無効です。"},
        {[] { throw ListingFailure(ENAMETOOLONG); }, 75, u"パス名が無効です。"},
        {[] { throw ListingFailure(ELOOP); }, 75, u"パス名が無効です。"},
        {[] { throw std::runtime_error("iconv cannot convert UTF-16LE to CP932"); }, 57,
         u"デバイス I/O エラーです。"},
        {[] { throw RuntimeError(13, u"型が一致しません。"); }, 13, u"型が一致しません。"},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& e) {
            const RuntimeError error = AsRuntimeError(e);
            EXPECT_EQ(error.Number(), c.number) << e.what();
            EXPECT_EQ(error.Description(), c.description) << e.what();
        }
    }
}

// The embedded engine behind a seam that fails as the system can: its open
// (listing the server's folder), or the store's updates.
class FailingProvider final : public ForwardingProvider {
  public:
    enum class Where { Open, Update };
    FailingProvider(Where where, std::function<void()> fail)
        : where_(where), fail_(std::move(fail)) {}
    void Open(const ado::ConnectionParams& params) override {
        if (where_ == Where::Open) fail_();
        ForwardingProvider::Open(params);
    }
    std::unique_ptr<ado::ProviderCursor> Execute(const std::u16string& text,
                                                 int32_t* affected) override {
        auto cursor = ForwardingProvider::Execute(text, affected);
        if (where_ == Where::Update && text.find(u"Update") != std::u16string::npos) fail_();
        return cursor;
    }

  private:
    Where where_;
    std::function<void()> fail_;
};

class SystemFailure : public WindowTest {
  protected:
    ~SystemFailure() override { ado::SetProviderFactory(nullptr); }
    void FailAt(FailingProvider::Where where, std::function<void()> fail) {
        ado::SetProviderFactory(
            [where, fail] { return std::make_unique<FailingProvider>(where, fail); });
    }
    // The one report of the run, the last box after `before` others: in the
    // box, and the same on standard error.
    std::u16string Report(const std::string& err, size_t before = 0) {
        EXPECT_EQ(shell.messages.size(), before + 1);
        if (shell.messages.size() != before + 1) return u"";
        const ShownMessage& box = shell.messages[before];
        EXPECT_EQ(WithoutCr(err), WithoutCr(platform::ErrorReportBytes(box.text)));
        EXPECT_EQ(box.title, u"軽減税率使用区分変更");
        EXPECT_EQ(err.find("rivo:"), std::string::npos) << err;
        return box.text;
    }
};

// The texts written when memory has run out are fixed bytes: they must be
// exactly what the report and the completion line are when they can be
// formed, in each platform's encoding and line ends.
TEST(ErrorOutput, FixedBytesAreTheReportOfMemoryAndTheCompletionLine) {
    EXPECT_EQ(platform::OutOfMemoryReportBytes(),
              platform::ErrorReportBytes(RuntimeErrorReport(
                  RuntimeError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory)))));
    EXPECT_EQ(platform::CompletionLineBytes(), platform::ErrorReportBytes(u"終了しました"));
}

// An I/O error while the start-up's connection lists the server's folder:
// that open fails like one to an unreachable server, and the store query on
// the unopened connection is the run-time error the user reads.
TEST_F(SystemFailure, ListingErrorWhileOpeningIsTheOpensFailure) {
    Install();
    store.AddMise(12);
    FailAt(FailingProvider::Where::Open, [] { throw ListingFailure(EIO); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load(), kExitRuntimeError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Report(err),
              u"実行時エラー '3704':\r\n\r\n"
              u"オブジェクトが閉じている場合は、操作は許可されません。");
    EXPECT_EQ(form->MainCn, nullptr);
}

// Memory or an I/O error inside the change: rolled back, reported with the
// platform's description, status 1.
struct ChangeFailure {
    const char* name;
    std::function<void()> fail;
    std::u16string report;
};

void PrintTo(const ChangeFailure& c, std::ostream* os) {
    *os << c.name;
}

class FailureInsideTheChange : public SystemFailure,
                               public testing::WithParamInterface<ChangeFailure> {};

TEST_P(FailureInsideTheChange, IsReportedAndChangesNothing) {
    Install();
    store.AddMise(12, "'2019/10/01'", "0", "8", "5", "'2019/09/01'", "1");
    const auto before = store.Query("MSTORI", "SELECT * FROM MTMISE");
    FailAt(FailingProvider::Where::Update, GetParam().fail);
    LoadAndChoose(1, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Click(ctl::SSCommand4), kExitRuntimeError);
    const std::string err = testing::internal::GetCapturedStderr();
    // The question, then the report.
    EXPECT_EQ(Report(err, 1), GetParam().report);
    EXPECT_EQ(store.Query("MSTORI", "SELECT * FROM MTMISE"), before);
    EXPECT_EQ(form->MainCn, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureInsideTheChange,
    testing::Values(ChangeFailure{"Memory", [] { throw std::bad_alloc(); },
                                  u"実行時エラー '7':\r\n\r\nメモリが不足しています。"},
                    ChangeFailure{"Io", [] { throw ListingFailure(EIO); },
                                  u"実行時エラー '57':\r\n\r\nデバイス I/O エラーです。"}),
    [](const testing::TestParamInfo<ChangeFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace rivo::test
