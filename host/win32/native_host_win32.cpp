/*
 * Maps the native host's platform-neutral calls onto Windows: console and COM setup per process,
 * message classification, the dark preference and foreground rights.
 */
#include "native_host.h"

#include <windows.h>

#include <objbase.h>

#include "win32_host.h"

NativeProcessScope::NativeProcessScope() {
    AttachParentOrDebugConsole();
    // Remembered so that the destructor balances only a successful CoInitializeEx; a thread
    // already in another apartment mode stays untouched.
    m_isComInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

NativeProcessScope::~NativeProcessScope() {
    if (m_isComInitialized)
        ::CoUninitialize();
}

NativeWindowChange NativeWindowChangeOf(std::string_view eventType, const void *message) {
    // Only Windows' generic MSG carries a message to inspect; any other event type is no change.
    if (eventType != "windows_generic_MSG")
        return NativeWindowChange::None;
    if (IsColorizationChangedMessage(message))
        return NativeWindowChange::Colorization;
    if (IsFontChangeMessage(message))
        return NativeWindowChange::SystemFonts;
    return NativeWindowChange::None;
}

std::optional<bool> ReadSystemPrefersDark() {
    const std::optional<bool> isLight = ReadAppsUseLightTheme();
    if (!isLight)
        return std::nullopt;
    // The registry holds the light preference, so it is inverted: 0 means dark.
    return !*isLight;
}

void SetNativeFrameDark(void *nativeWindow, bool dark) {
    if (nativeWindow != nullptr)
        SetImmersiveDarkMode(nativeWindow, dark);
}

void AllowProcessToComeToFront(long long pid) {
    if (pid > 0)
        (void)::AllowSetForegroundWindow(static_cast<DWORD>(pid));
}

bool IsFolderPrivateToUser(const std::string &) {
    return false;
}
