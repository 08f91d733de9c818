#include "native_host.h"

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
