// Sets or unsets one environment variable for the life of a scope and puts
// the previous state back afterwards.
#pragma once

#include <optional>
#include <string>

#include "support/platform/env.h"

namespace rivo::test {

class ScopedEnv {
  public:
    // value nullptr unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name), previous_(GetEnv(name)) {
        SetEnv(name, value);
    }
    ~ScopedEnv() { SetEnv(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace rivo::test
