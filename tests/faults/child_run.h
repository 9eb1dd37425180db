// Running a program of the build as a child process for the fault tests: the
// environment given on top of the test's own, standard output and standard
// error captured in files, and every wait bounded in time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace rivo::test {

struct ChildOutcome {
    bool exited = false;    // ended by exit/_exit
    int status = -1;        // its exit status
    int signal = 0;         // the signal that ended it, 0 when none
    bool timedOut = false;  // killed after the time-out
    std::string out;        // standard output
    std::string err;        // standard error

    std::string Describe() const;
};

// Where a child's standard output and standard error go: files read back
// by Wait, or one pipe whose reading end is closed before the child starts
// (as `program 2>&1 | true` leaves them once `true` has ended).
enum class ChildOutput { Files, ClosedPipe };

class Child {
  public:
    // Starts `program` with `args` and the test's environment plus `env`
    // (a value replaces the variable of the same name; kUnset removes it).
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env, ChildOutput output = ChildOutput::Files);
    static constexpr const char* kUnset = "\x01unset";
    ~Child();  // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    // True while the child has not ended (it is not reaped).
    bool Running();
    void Signal(int sig);
    // Waits up to `limit` for the end; kills it (SIGKILL) after that.
    ChildOutcome Wait(std::chrono::milliseconds limit);

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int rawStatus_ = 0;
    std::string outFile_;
    std::string errFile_;
};

// Starts, waits and collects in one call.
ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env,
                      std::chrono::milliseconds limit);

}  // namespace rivo::test
