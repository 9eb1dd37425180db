// The statement trace for one test: RIVO_SQL_TRACE points at a fresh file
// for the life of the object, and Lines() reads back what the connections
// recorded (one "<database>\t<text>" line per command or transaction call).
#pragma once

#include <string>
#include <vector>

namespace rivo::test {

class StatementTrace {
  public:
    StatementTrace();
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    const std::string& File() const { return file_; }
    // The recorded lines (UTF-8), without their line ends.
    std::vector<std::string> Lines() const;

  private:
    std::string file_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace rivo::test
