// Standard error as a test reads it back: the capture is read in text mode
// on Windows, which turns each CR LF into LF, so reports are compared with
// their carriage returns left out (the exact line ends of the Windows report
// are checked on its bytes).
#pragma once

#include <string>

namespace rivo::test {

inline std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace rivo::test
