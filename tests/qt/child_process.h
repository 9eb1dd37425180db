// Tests that run the whole program to the end of its process do so in a
// child process: the test binary started again with RIVO_QT_CHILD naming the
// scenario. RunChild runs that scenario in the child; RunInChild starts it
// from a test and waits for its exit status.
#pragma once

#include <functional>
#include <map>
#include <string>

class QApplication;

namespace rivo::qt::test {

// Registers a scenario under its name (at static initialization).
struct ChildScenario {
    ChildScenario(const std::string& name, std::function<int(QApplication&)> run);
};

// In the child: runs the named scenario; returns the process's exit status
// when the scenario does not end the process itself.
int RunChild(QApplication& app, const std::string& scenario);

// In the test: runs the scenario in a child process with the extra
// environment variables given and returns its exit status (-1 when it did
// not exit normally or did not end within `timeoutSeconds`). The child's
// standard error goes to `stderrFile` when one is given.
int RunInChild(const std::string& scenario, const std::map<std::string, std::string>& env,
               const std::string& stderrFile = "", int timeoutSeconds = 30);

}  // namespace rivo::qt::test
