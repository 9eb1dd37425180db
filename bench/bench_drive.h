// A temporary drive C for one benchmark process: a fresh folder below the
// system's temporary directory that RIVO_DRIVE_C points at while it lives.
// Creating one resets the program-wide values, as a new process has them.
#pragma once

#include <filesystem>
#include <string>

namespace rivo::bench {

class BenchDriveC {
  public:
    BenchDriveC();
    ~BenchDriveC();
    BenchDriveC(const BenchDriveC&) = delete;
    BenchDriveC& operator=(const BenchDriveC&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The embedded engine's folder of a server: <root>/MSSQL/<server>.
    std::filesystem::path ServerFolder(const std::string& server) const;

  private:
    std::filesystem::path root_;
};

// Copies every file of folder `from` over the same names in `to` (created
// when missing): a fresh copy of a server's databases.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// Points the six server values at `server` and sets the fixed login, as
// Get_DbInfo leaves them for a store whose databases are all on one server.
void UseServer(const std::string& server);

}  // namespace rivo::bench
