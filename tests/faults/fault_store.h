// A demo store for the fault tests: built once in a temporary folder and
// copied afresh for each run of the tool, with more rows in the store master
// than the plain demo store so that a change spans several pages and both
// statements of the change have rows to write:
//   - 1000 rows of other stores between the store's rows;
//   - a row of store 12 already stamped with the register date (its stamp
//     must stay), one marked 9 (never touched) and one without a stamp.
#pragma once

#include <map>
#include <string>

namespace rivo::test {

class FaultStore {
  public:
    FaultStore();
    ~FaultStore();
    FaultStore(const FaultStore&) = delete;
    FaultStore& operator=(const FaultStore&) = delete;

    // Replaces the working copy by a fresh copy of the store.
    void Fresh() const;
    // The working copy: drive C of the runs.
    const std::string& Drive() const { return drive_; }
    std::string ServerFolder() const { return drive_ + "/MSSQL/POS01"; }
    std::string Path(const std::string& relative) const { return drive_ + "/" + relative; }
    // The statement trace the runs append to.
    std::string TraceFile() const { return root_ + "/sql-trace.txt"; }
    // The environment of a run on the working copy, plus `extra`.
    std::map<std::string, std::string> Env(std::map<std::string, std::string> extra = {}) const;

  private:
    std::string root_;
    std::string pristine_;
    std::string drive_;
};

// The program run by the tests that drive the execute path.
std::string ExecutePathChild();
// The program that reads the engine's catalog tables (catalog_read_child).
std::string CatalogReadChild();

}  // namespace rivo::test
