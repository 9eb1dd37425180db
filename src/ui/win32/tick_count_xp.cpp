// Keeps rivo's programs loadable on Windows XP SP3. The thread library that
// the C++ runtime links in statically (winpthreads) times its waits with
// GetTickCount64, which kernel32 exports only from Windows Vista on: as an
// import it would stop the program from loading on XP at all. The library
// calls it through the import slot __imp__GetTickCount64@0; this file
// defines that slot itself, and the linker, finding it here, adds no import
// of GetTickCount64. The slot's function takes kernel32's own where there is
// one and otherwise widens the 32-bit GetTickCount, which wraps every 49.7
// days, to 64 bits.
#include <windows.h>

#include <atomic>

namespace {

ULONGLONG WINAPI TickCount64() {
    using Function = ULONGLONG(WINAPI*)();
    static const auto system = reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
    if (system) return system();
    // The last value seen: a 32-bit count lower than its low half has
    // wrapped. Callers measure intervals far shorter than 49.7 days.
    static std::atomic<ULONGLONG> last{0};
    ULONGLONG seen = last.load();
    for (;;) {
        const DWORD low = GetTickCount();
        ULONGLONG high = seen >> 32;
        if (low < static_cast<DWORD>(seen)) ++high;
        const ULONGLONG now = (high << 32) | low;
        if (last.compare_exchange_weak(seen, now)) return now;
    }
}

}  // namespace

extern "C" {
// The name the 32-bit import library gives the slot (stdcall, no arguments).
ULONGLONG(WINAPI* rivo_get_tick_count_64_slot)() __asm__("__imp__GetTickCount64@0") = TickCount64;
}
