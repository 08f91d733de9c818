#pragma once

// The operating system's side of ProcessLock, in plain C++ (the Windows file is compiled by the
// cross compiler on Linux, without Qt).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace process_lock_os {

enum class Take { Taken, Busy, Failed };

/// Opens (creating it when missing) and locks the file at `path` without blocking. On Taken,
/// `handle` is the open, locked file and the path still names it.
Take take(const std::filesystem::path &path, std::intptr_t &handle, std::string &error);

/// Replaces the held file's content with `content` and makes it durable.
bool writeContent(std::intptr_t handle, std::string_view content, std::string &error);

/// Removes the held file while holding it, then releases it.
void release(const std::filesystem::path &path, std::intptr_t handle);

/// The file's first bytes (at most a few hundred), whoever holds it; empty when unreadable.
std::string readHead(const std::filesystem::path &path);

} // namespace process_lock_os
