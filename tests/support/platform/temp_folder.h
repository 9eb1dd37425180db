// Fresh, uniquely named folders under the system's temporary folder, made the
// same way on every system.
#pragma once

#include <string>

namespace rivo::test {

// Creates "<temp>/<stem>-<random>" and answers its path (UTF-8).
std::string MakeTempFolder(const std::string& stem);
// Creates an empty file "<temp>/<stem>-<random>" and answers its path.
std::string MakeTempFile(const std::string& stem);

}  // namespace rivo::test
