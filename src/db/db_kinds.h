// Database kinds and connection strings: a kind code selects a database and
// the server that holds it; Make_CnStr builds the SQLOLEDB connection string.
#pragma once

#include <cstdint>
#include <string>

namespace rivo {

// Database kinds the system opens.
inline constexpr int32_t kKindMSTORI = 0;
inline constexpr int32_t kKindMSKYAK = 2;
inline constexpr int32_t kKindMSLOCL = 4;

void Get_DbName(int32_t Kind, std::u16string& DbName, std::u16string& ServerName);
std::u16string Make_CnStr(int32_t Kind);

}  // namespace rivo
