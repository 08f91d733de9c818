#include "process_lock_os.h"

#include <windows.h>

namespace process_lock_os {
namespace {

// The locked byte lies far beyond any content, so the holder's id stays readable: a Windows
// byte-range lock keeps others from reading the bytes it covers.
constexpr DWORD lockOffsetHigh = 0x7fffffff;

std::string describe(const char *what, DWORD code) {
    return std::string(what) + ": error " + std::to_string(code);
}

HANDLE asHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool deletePending(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

} // namespace

Take take(const std::filesystem::path &path, std::intptr_t &handle, std::string &error) {
    // A holder that releases marks the file for deletion first: opening it then fails with
    // access denied, or, opened just before, it is found marked. Either way it is opened again
    // once it is gone; each round needs another release to lose.
    for (int round = 0; round < 64; ++round) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            // An older version holds the file open without sharing it while it runs.
            if (code == ERROR_SHARING_VIOLATION)
                return Take::Busy;
            if (code == ERROR_ACCESS_DENIED && round + 1 < 64)
                continue;
            error = describe("CreateFile", code);
            return Take::Failed;
        }
        OVERLAPPED at{};
        at.Offset = 0;
        at.OffsetHigh = lockOffsetHigh;
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
                return Take::Busy;
            error = describe("LockFileEx", code);
            return Take::Failed;
        }
        if (!deletePending(file)) {
            handle = reinterpret_cast<std::intptr_t>(file);
            return Take::Taken;
        }
        CloseHandle(file);
    }
    error = "the lock file was replaced again and again";
    return Take::Failed;
}

bool writeContent(std::intptr_t handle, std::string_view content, std::string &error) {
    HANDLE file = asHandle(handle);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
        error = describe("SetEndOfFile", GetLastError());
        return false;
    }
    DWORD written = 0;
    if (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
        error = describe("WriteFile", GetLastError());
        return false;
    }
    if (!FlushFileBuffers(file)) {
        error = describe("FlushFileBuffers", GetLastError());
        return false;
    }
    return true;
}

void release(const std::filesystem::path &, std::intptr_t handle) {
    HANDLE file = asHandle(handle);
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    OVERLAPPED at{};
    at.OffsetHigh = lockOffsetHigh;
    UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
}

std::string readHead(const std::filesystem::path &path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char buffer[512];
    DWORD read = 0;
    const bool ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return ok ? std::string(buffer, read) : std::string();
}

} // namespace process_lock_os
