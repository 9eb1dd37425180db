// The window under a real window manager: an X server (Xvfb) with Openbox,
// the program started on the demo store in a child process on the xcb
// platform. The load step centres the window on its outer size, frame
// included, as the window manager draws it. Skipped only where no X server
// or window manager is installed (the install script provides both).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_store.h"
#include "qt/child_process.h"
#include "support/platform/drive_c.h"
#include "ui/qt/qt_app.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_window.h"
#include "util/text.h"

extern char** environ;

namespace rivo::qt::test {
namespace {

// Starts a program with extra environment variables, its standard output
// and error going to /dev/null. Returns its process id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) vars.emplace_back(*e);
    vars.insert(vars.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv;
    for (auto& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

// Whether a window manager runs on the display and already tells that it
// answers requests for a window's frame (it lists the request among the
// hints it supports once it has set itself up).
bool WindowManagerReady(const std::string& display) {
    const std::string command = "xprop -display " + display + " -root _NET_SUPPORTED 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    pclose(out);
    return text.find("_NET_REQUEST_FRAME_EXTENTS") != std::string::npos;
}

// Whether a process we started has ended; it is then reaped and forgotten,
// so that nothing is ever sent to its number again.
bool Ended(pid_t& pid) {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
    return pid <= 0;
}

// An X server of its own (Xvfb picks a free display number) with Openbox.
class XServerWithWindowManager {
  public:
    // Xvfb servers started at the same moment can settle on one display
    // number, and the window manager of the loser then finds no server: the
    // pair is started again, a few times.
    bool Start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (StartOnce()) return true;
            StopAll();
        }
        return false;
    }
    ~XServerWithWindowManager() { StopAll(); }
    const std::string& Display() const { return display_; }

  private:
    bool StartOnce() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                      "1024x768x24",   "-nolisten",  "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&xvfb_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            xvfb_ = -1;
            close(fds[0]);
            return false;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;

        openbox_ = Spawn({"/usr/bin/openbox", "--sm-disable"}, {"DISPLAY=" + display_});
        for (int i = 0; i < 250 && !Ended(openbox_) && !Ended(xvfb_); ++i) {
            if (WindowManagerReady(display_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void StopAll() {
        Stop(openbox_);
        Stop(xvfb_);
        openbox_ = -1;
        xvfb_ = -1;
    }

    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    std::string display_;
};

// In the child: once the window is on the screen and the window manager has
// framed it, writes "left top width height screenWidth screenHeight" of its
// outer rectangle to RIVO_TEST_RESULT and ends.
const ChildScenario kReportFrame("report-frame", [](QApplication& app) {
    // A message box would wait for an answer: answered at once and told on
    // standard error instead, so that the test fails with it.
    for (int i = 0; i < 4; ++i) QtShell::SetNextAnswer(MsgAnswer::OK);
    return RunProgram(app, [](QtWindow& window) {
        for (const ShownMessage& message : QtShell::Messages()) {
            std::fprintf(stderr, "message box: %s\n", ToUtf8(message.text).c_str());
        }
        QElapsedTimer waited;
        waited.start();
        while (window.frameGeometry() == window.geometry() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Let the window manager's placement settle.
        const qint64 framed = waited.elapsed();
        while (waited.elapsed() < framed + 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const QRect frame = window.frameGeometry();
        const QRect screen = window.screen()->geometry();
        std::ofstream out(std::getenv("RIVO_TEST_RESULT"));
        out << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height() << ' '
            << screen.width() << ' ' << screen.height() << '\n';
        out.close();
        std::_Exit(0);
    });
});

TEST(WindowUnderWindowManager, IsCentredOnItsOuterSizeFrameIncluded) {
    if (!Executable("/usr/bin/Xvfb") || !Executable("/usr/bin/openbox") ||
        !Executable("/usr/bin/xprop")) {
        GTEST_SKIP() << "no Xvfb, Openbox or xprop installed";
    }
    XServerWithWindowManager x;
    ASSERT_TRUE(x.Start()) << "the X server or the window manager did not start";
    rivo::test::TempDriveC drive;
    demo::MakeDemoStore(drive.Root());
    const std::string result = drive.Root() + "/.frame";
    const std::string childErrors = drive.Root() + "/.stderr";
    const int status = RunInChild("report-frame",
                                  {{"RIVO_DRIVE_C", drive.Root()},
                                   {"RIVO_LOCK_FILE", drive.Root() + "/.rivo.lock"},
                                   {"RIVO_TEST_RESULT", result},
                                   {"QT_QPA_PLATFORM", "xcb"},
                                   {"DISPLAY", x.Display()}},
                                  childErrors);
    ASSERT_EQ(status, 0) << std::ifstream(childErrors).rdbuf();
    std::ifstream in(result);
    int left = 0, top = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(in >> left >> top >> width >> height >> screenWidth >> screenHeight);
    // The window manager framed the window: a title bar above the 792 x 557
    // client area.
    EXPECT_GT(height, 557 + 10);
    EXPECT_GE(width, 792);
    // Centred on the outer size, within the rounding of twips to pixels.
    EXPECT_NEAR(left, (screenWidth - width) / 2.0, 1.0);
    EXPECT_NEAR(top, (screenHeight - height) / 2.0, 1.0);
}

}  // namespace
}  // namespace rivo::qt::test
