#include "native_host.h"

#include <sys/stat.h>
#include <unistd.h>

// Linux: the window manager draws the frame and the desktop's settings portal gives the theme
// (system_theme.h); there is no console or COM to set up.

NativeProcessScope::NativeProcessScope() = default;

NativeProcessScope::~NativeProcessScope() = default;

NativeWindowChange NativeWindowChangeOf(std::string_view, const void *) {
    return NativeWindowChange::None;
}

std::optional<bool> ReadSystemPrefersDark() {
    return std::nullopt;
}

void SetNativeFrameDark(void *, bool) {
}

void AllowProcessToComeToFront(long long) {
}

bool IsFolderPrivateToUser(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
