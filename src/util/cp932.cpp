// Code page 932 facts that hold on every system: lead bytes, and byte
// lengths measured through the system's own conversion.
#include <array>
#include <atomic>
#include <cstdint>

#include "util/cp932.h"

namespace rivo {

bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

size_t Cp932ByteLength(std::u16string_view text) {
    // Code page 932 is stateless, so a text's byte length is the sum of its
    // code units' lengths. The process remembers the length of every code
    // unit converted once (0 = not known yet). The table is shared, in
    // zero-filled static storage whose pages the system provides only when
    // touched: a copy per thread would be cleared at every thread's start,
    // the program's first among them. Threads that race on an entry store
    // the same length.
    static std::array<std::atomic<uint8_t>, 0x10000> lengths{};
    size_t n = 0;
    for (char16_t c : text) {
        if (c < 0x80) {
            ++n;
            continue;
        }
        std::atomic<uint8_t>& known = lengths[c];
        uint8_t len = known.load(std::memory_order_relaxed);
        if (len == 0) {
            len = static_cast<uint8_t>(ToCp932(std::u16string_view(&c, 1)).size());
            known.store(len, std::memory_order_relaxed);
        }
        n += len;
    }
    return n;
}

}  // namespace rivo
