// Previous-instance test on Windows: a named mutex in the session's own
// namespace. The first instance creates it and keeps its handle for the life
// of the process; a later one opens the existing object and is told so.
// Windows closes the handle when the process ends, however it ends.
#include <windows.h>

#include <iterator>
#include <mutex>
#include <string>

#include "platform/single_instance.h"

namespace rivo::platform {

namespace {

constexpr wchar_t kMutexName[] = L"Local\\rivo.single-instance";

struct InstanceState {
    std::mutex mutex;
    bool tried = false;
    bool held = false;
    HANDLE handle = nullptr;
};

InstanceState& State() {
    static InstanceState state;
    return state;
}

}  // namespace

std::string SingleInstanceLockPath() {
    // The name is ASCII: each wide unit is its own character.
    return std::string(std::begin(kMutexName), std::end(kMutexName) - 1);
}

std::string SingleInstanceSocketName(int /*index*/) {
    return SingleInstanceLockPath();
}

bool AcquireSingleInstance() {
    InstanceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.tried) return s.held;
    s.tried = true;
    HANDLE handle = CreateMutexW(nullptr, FALSE, kMutexName);
    const DWORD error = GetLastError();
    if (handle == nullptr) {
        // ERROR_ACCESS_DENIED: the object exists and belongs to another
        // instance running under other rights in this session.
        s.held = error != ERROR_ACCESS_DENIED;
        return s.held;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        s.held = false;
        return false;
    }
    s.handle = handle;  // kept open: the name lives as long as the process
    s.held = true;
    return true;
}

bool PrevInstance() {
    return !AcquireSingleInstance();
}

void ReleaseSingleInstance() {
    InstanceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.handle != nullptr) CloseHandle(s.handle);
    s.handle = nullptr;
    s.tried = false;
    s.held = false;
}

}  // namespace rivo::platform
