// A store machine for the window's tests: a temporary drive C with the host
// suite installed (variant TRVA, its profile and version file in code page
// 932, the work folder), the store's database server, the statement trace,
// and frm_RIVO on a recording view and a pre-answered shell.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frm_rivo.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "support/window/fake_view.h"
#include "support/window/scripted_shell.h"

namespace rivo::test {

class WindowTest : public ::testing::Test {
  protected:
    WindowTest();
    ~WindowTest() override;

    // Installs variant TRVA for store `miseId` with the given host version
    // texts (UTF-8) and the work folder C:\TRVAH\TMP.
    void Install(const std::string& version = "Version 2.16",
                 const std::string& versionDate = "2019年09月06日", int miseId = 12);

    // Runs the load step through the toolkit's entry point; the exit status
    // when the process ended during it.
    std::optional<int> Load();
    // A click through the toolkit's entry point; the exit status when the
    // process ended.
    std::optional<int> Click(const ControlId& id);
    // Loads and chooses both rows (1 "する", 0 "しない"); fails the test when
    // the load ends the process.
    void LoadAndChoose(int16_t reducedRate, int16_t standardRate10);

    // The statement trace written so far, one entry per line.
    std::vector<std::string> Trace() const;
    // The texts of the message boxes shown so far (UTF-8).
    std::vector<std::string> Messages() const;

    TempDriveC drive;
    StoreFixture store{drive};
    ScriptedShell shell;
    FakeView view;
    std::unique_ptr<frm_RIVO> form;

  private:
    std::string tracePath_;
    std::optional<std::string> previousSession_;
};

}  // namespace rivo::test
