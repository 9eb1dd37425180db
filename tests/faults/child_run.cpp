// Child processes of the fault tests.
#include "faults/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace rivo::test {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempFile(const char* what) {
    static std::atomic<int> counter{0};
    return (std::filesystem::temp_directory_path() / ("rivo-child-" + std::to_string(getpid()) +
                                                      "-" + std::to_string(counter++) + "." + what))
        .string();
}

}  // namespace

std::string ChildOutcome::Describe() const {
    std::ostringstream s;
    if (timedOut) {
        s << "did not end in time";
    } else if (signal != 0) {
        s << "ended by signal " << signal;
    } else {
        s << "exit status " << status;
    }
    s << "\n--- stdout ---\n" << out << "--- stderr ---\n" << err;
    return s.str();
}

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, ChildOutput output)
    : outFile_(TempFile("out")), errFile_(TempFile("err")) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        size_t eq = v.find('=');
        if (eq != std::string::npos) vars[v.substr(0, eq)] = v.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
        if (value == kUnset) {
            vars.erase(name);
        } else {
            vars[name] = value;
        }
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : vars) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& v : envStrings) envp.push_back(v.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    if (output == ChildOutput::ClosedPipe) {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        // No one reads: the reading end is closed before the child starts.
        close(pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
}

Child::~Child() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(outFile_, ec);
    std::filesystem::remove(errFile_, ec);
}

bool Child::Running() {
    if (reaped_) return false;
    if (waitpid(pid_, &rawStatus_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

void Child::Signal(int sig) {
    if (!reaped_) kill(pid_, sig);
}

ChildOutcome Child::Wait(std::chrono::milliseconds limit) {
    ChildOutcome o;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const timespec step{0, 5 * 1000 * 1000};
    while (Running() && std::chrono::steady_clock::now() < deadline) nanosleep(&step, nullptr);
    if (!reaped_) {
        o.timedOut = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &rawStatus_, 0);
        reaped_ = true;
    } else if (WIFEXITED(rawStatus_)) {
        o.exited = true;
        o.status = WEXITSTATUS(rawStatus_);
    } else if (WIFSIGNALED(rawStatus_)) {
        o.signal = WTERMSIG(rawStatus_);
    }
    o.out = ReadAll(outFile_);
    o.err = ReadAll(errFile_);
    return o;
}

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env,
                      std::chrono::milliseconds limit) {
    Child child(program, args, env);
    return child.Wait(limit);
}

}  // namespace rivo::test
