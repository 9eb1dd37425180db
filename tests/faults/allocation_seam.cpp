// The allocation seam: replacements of every form of operator new and
// delete, on malloc and free. The child is single-threaded; the counters are
// atomic all the same, for the threads a library might start.
#include "faults/allocation_seam.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace rivo::test {

namespace {

std::atomic<bool> g_armed{false};
std::atomic<int> g_paused{0};
std::atomic<long> g_count{0};
long g_failAt = 0;      // 0: none
bool g_failOn = false;  // every allocation from g_failAt on

// Whether this allocation is to fail; counts it when the seam is armed.
bool Fails() {
    if (!g_armed.load(std::memory_order_relaxed) || g_paused.load(std::memory_order_relaxed) > 0)
        return false;
    const long n = g_count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (g_failAt == 0) return false;
    return g_failOn ? n >= g_failAt : n == g_failAt;
}

void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    if (size == 0) size = 1;
    void* p = nullptr;
    if (!Fails()) {
        if (alignment > alignof(std::max_align_t)) {
            if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
        } else {
            p = std::malloc(size);
        }
    }
    if (p == nullptr && !nothrow) throw std::bad_alloc();
    return p;
}

}  // namespace

void ArmAllocationSeamFromEnvironment() {
    if (const char* at = std::getenv("RIVO_TEST_FAIL_ALLOCATION")) g_failAt = std::atol(at);
    if (const char* on = std::getenv("RIVO_TEST_FAIL_ALLOCATION_ON")) g_failOn = on[0] == '1';
    g_count = 0;
    g_armed = true;
}

long AllocationCount() {
    return g_count.load();
}

AllocationSeamPause::AllocationSeamPause() {
    ++g_paused;
}

AllocationSeamPause::~AllocationSeamPause() {
    --g_paused;
}

}  // namespace rivo::test

using rivo::test::Allocate;

void* operator new(std::size_t size) {
    return Allocate(size, 0, false);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a), true);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
