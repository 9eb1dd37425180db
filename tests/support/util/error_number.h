// The number of the run-time error a piece of code raises, for tests that
// check error numbers from a table of cases.
#pragma once

#include <functional>

#include "util/runtime_error.h"

namespace rivo::test {

// The number of the RuntimeError that f raises; 0 when it raises none.
inline int ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace rivo::test
