// Child processes of the Qt tests: the test binary itself, started again.
#include "qt/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <vector>

extern char** environ;

namespace rivo::qt::test {

namespace {

std::map<std::string, std::function<int(QApplication&)>>& Scenarios() {
    static std::map<std::string, std::function<int(QApplication&)>> scenarios;
    return scenarios;
}

}  // namespace

ChildScenario::ChildScenario(const std::string& name, std::function<int(QApplication&)> run) {
    Scenarios()[name] = std::move(run);
}

int RunChild(QApplication& app, const std::string& scenario) {
    auto it = Scenarios().find(scenario);
    if (it == Scenarios().end()) {
        std::fprintf(stderr, "unknown child scenario %s\n", scenario.c_str());
        return 125;
    }
    return it->second(app);
}

int RunInChild(const std::string& scenario, const std::map<std::string, std::string>& env,
               const std::string& stderrFile, int timeoutSeconds) {
    std::vector<std::string> vars;
    // A variable given here replaces the inherited one of the same name.
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
    }
    vars.push_back("RIVO_QT_CHILD=" + scenario);
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;

    // Bounded wait: the child has timeoutSeconds to end.
    const timespec step{0, 10 * 1000 * 1000};
    for (int waited = 0; waited < timeoutSeconds * 100; ++waited) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        nanosleep(&step, nullptr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace rivo::qt::test
