// Two names of one folder swapped with each other (renameat2 with
// RENAME_EXCHANGE) as fast as the system allows, on a thread of its own,
// until the swapper goes: a file that keeps turning into a link and back,
// for races between a check and an open.
#pragma once

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <string>
#include <thread>

namespace rivo::test {

class NameSwapper {
  public:
    NameSwapper(std::string a, std::string b)
        : a_(std::move(a)), b_(std::move(b)), thread_([this] {
              while (!stop_) renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE);
          }) {}
    ~NameSwapper() {
        stop_ = true;
        thread_.join();
    }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

  private:
    std::string a_;
    std::string b_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace rivo::test
