// A record set's columns as the provider describes them (name, type name,
// size, digits), in a form tests compare and print.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "db/ado/recordset.h"
#include "util/text.h"

namespace rivo::test {

struct Described {
    std::string name, type;
    int32_t size;
    int16_t digits;
    friend bool operator==(const Described&, const Described&) = default;
    friend void PrintTo(const Described& d, std::ostream* os) {
        *os << d.name << " " << d.type << " " << d.size << " " << d.digits;
    }
};

inline std::vector<Described> Describe(ado::Recordset& rs) {
    std::vector<Described> out;
    for (int32_t i = 0; i < rs.FieldCount(); ++i) {
        const ado::FieldInfo f = rs.FieldDescription(i);
        out.push_back({ToUtf8(f.name), ToUtf8(f.typeName), f.size, f.digits});
    }
    return out;
}

}  // namespace rivo::test
