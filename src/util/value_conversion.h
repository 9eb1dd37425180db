// Null-safe conversions of field values and profile texts: Null_Date gives a
// date text or "", Null_Int a 16-bit integer or 0.
#pragma once

#include <cstdint>
#include <string>

#include "util/value.h"

namespace rivo {

// The date of Value formatted with Fmt ("yyyy/mm/dd"); "" for Null and for
// anything that is not a date.
std::u16string Null_Date(const Value& Value, const std::u16string& Fmt);

// Value as a 16-bit integer (halves to even); 0 for Null, empty and
// non-numeric values; a number outside -32768..32767 raises 6.
int16_t Null_Int(const Value& Value);

}  // namespace rivo
