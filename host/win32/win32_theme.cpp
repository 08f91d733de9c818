/*
 * Reads the user's app theme from the registry, sets a window's dark title bar through the desktop
 * window manager, and recognizes the colorization and font-change messages by their ids.
 */
#include "win32_host.h"

#include <windows.h>

#include <dwmapi.h>

namespace {

constexpr const wchar_t *personalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *lightThemeValue = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD immersiveDarkModeAttribute = 20;

} // namespace

std::optional<bool> ReadAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD rejects any other value type, and a missing key or value fails too, so each
    // gives none.
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue,
                                          RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // Any nonzero DWORD counts as light.
    return value != 0;
}

void SetImmersiveDarkMode(void *window, bool dark) {
    // A BOOL, not a bool: the attribute takes a four-byte value.
    const BOOL enabled = dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(static_cast<HWND>(window), immersiveDarkModeAttribute, &enabled,
                            sizeof(enabled));
}

bool IsColorizationChangedMessage(const void *message) {
    return message != nullptr &&
           static_cast<const MSG *>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

bool IsFontChangeMessage(const void *message) {
    return message != nullptr && static_cast<const MSG *>(message)->message == WM_FONTCHANGE;
}
