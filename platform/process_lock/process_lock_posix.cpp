#include "process_lock_os.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace process_lock_os {
namespace {

std::string describe(const char *what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

int openFile(const std::filesystem::path &path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Take take(const std::filesystem::path &path, std::intptr_t &handle, std::string &error) {
    // A holder that releases removes the file first: a taker that opened it just before then
    // holds a file no longer at the path, and opens the path again. Each round needs another
    // release to lose, so a few rounds always suffice.
    for (int round = 0; round < 64; ++round) {
        const int fd = openFile(path);
        if (fd < 0) {
            error = describe("open", errno);
            return Take::Failed;
        }
        int locked = -1;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return Take::Busy;
            error = describe("flock", code);
            return Take::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0) {
            error = describe("fstat", errno);
            ::close(fd);
            return Take::Failed;
        }
        if (::stat(path.c_str(), &named) == 0 && sameFile(held, named)) {
            handle = fd;
            return Take::Taken;
        }
        ::close(fd);
    }
    error = "the lock file was replaced again and again";
    return Take::Failed;
}

bool writeContent(std::intptr_t handle, std::string_view content, std::string &error) {
    const int fd = static_cast<int>(handle);
    if (::ftruncate(fd, 0) != 0) {
        error = describe("ftruncate", errno);
        return false;
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::pwrite(fd, content.data() + written, content.size() - written,
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = describe("write", errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = describe("fsync", errno);
        return false;
    }
    return true;
}

void release(const std::filesystem::path &path, std::intptr_t handle) {
    const int fd = static_cast<int>(handle);
    struct stat held {};
    struct stat named {};
    // Only the file this holder locked is removed: the path may name another one only if
    // something other than a lock holder replaced it.
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

std::string readHead(const std::filesystem::path &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[512];
    ssize_t n = -1;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace process_lock_os
