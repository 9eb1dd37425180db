// The store machine of the window's tests.
#include "support/window/window_fixture.h"
#include "support/platform/env.h"

#include <fstream>

#include "util/text.h"

namespace rivo::test {

WindowTest::WindowTest() {
    tracePath_ = drive.Path("sql-trace.txt");
    SetEnv("RIVO_SQL_TRACE", tracePath_.c_str());
    // At the machine's own screen the profile is read from C:\TAWIN.
    previousSession_ = GetEnv("SESSIONNAME");
    SetEnv("SESSIONNAME", "Console");
    form = std::make_unique<frm_RIVO>(view, shell);
}

WindowTest::~WindowTest() {
    form.reset();
    SetEnv("RIVO_SQL_TRACE", nullptr);
    SetEnv("SESSIONNAME", previousSession_ ? previousSession_->c_str() : nullptr);
}

void WindowTest::Install(const std::string& version, const std::string& versionDate, int miseId) {
    const std::string server = store.Server();
    drive.MakeDir("TRVAH/TMP");
    drive.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=" + server + "\r\nMSJsho=" + server +
                                             "\r\nMsKyak=" + server + "\r\nMsUria=" + server +
                                             "\r\nMsLocl=" + server + "\r\nMsHonb=" + server +
                                             "\r\nMiseID=" + std::to_string(miseId) +
                                             "\r\nVDATE=C:\\TRVAH\\VERSION.ini\r\n");
    drive.WriteProfile("TRVAH/VERSION.ini",
                       "[バージョン]\r\nVERSION=" + version + "\r\nAPLI=" + versionDate + "\r\n");
}

std::optional<int> WindowTest::Load() {
    try {
        form->RunLoad();
    } catch (const ProcessExit& e) {
        return e.status;
    }
    return std::nullopt;
}

std::optional<int> WindowTest::Click(const ControlId& id) {
    try {
        form->RunClick(id);
    } catch (const ProcessExit& e) {
        return e.status;
    }
    return std::nullopt;
}

void WindowTest::LoadAndChoose(int16_t reducedRate, int16_t standardRate10) {
    ASSERT_EQ(Load(), std::nullopt) << ::testing::PrintToString(Messages());
    ASSERT_EQ(Click(ctl::SSCommand2[reducedRate]), std::nullopt);
    ASSERT_EQ(Click(ctl::SSCommand3[standardRate10]), std::nullopt);
    ASSERT_TRUE(form->State(ctl::SSCommand4).enabled);
}

std::vector<std::string> WindowTest::Trace() const {
    std::vector<std::string> lines;
    std::ifstream in(tracePath_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> WindowTest::Messages() const {
    std::vector<std::string> out;
    for (const ShownMessage& m : shell.messages) out.push_back(ToUtf8(m.text));
    return out;
}

}  // namespace rivo::test
