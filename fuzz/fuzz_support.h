// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

namespace rivo::fuzz {

// Stops the run with a message when an expectation about the code under
// test does not hold; libFuzzer records the input as a finding.
inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A UTF-16 text from the fuzzer's bytes, two bytes per code unit, so that
// unpaired surrogates, NULs and any other code unit can appear.
inline std::u16string TakeText(FuzzedDataProvider& in, size_t maxUnits) {
    size_t units = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
    std::u16string text;
    for (size_t i = 0; i < units && in.remaining_bytes() > 0; ++i) {
        // Mostly ASCII and Japanese, sometimes anything.
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                text += static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0, 0x7F));
                break;
            case 1:
                text += static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0x3000, 0x9FFF));
                break;
            case 2:
                text += static_cast<char16_t>(
                    u" ./\\-:0123456789"[in.ConsumeIntegralInRange<int>(0, 15)]);
                break;
            default:
                text += in.ConsumeIntegral<char16_t>();
                break;
        }
    }
    return text;
}

}  // namespace rivo::fuzz
