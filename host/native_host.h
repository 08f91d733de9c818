#pragma once

// The host's steps that differ by operating system, behind one interface of plain C++ without Qt:
// win32/ implements it over windows.h (the test suite compiles that with the cross compiler on
// Linux) and posix/ for Linux. The Qt code of the host calls only this.

#include <optional>
#include <string_view>

/// Held for the program's whole run, made before the application object: on Windows the console
/// of the parent process (or, under a debugger, one of the program's own) and COM for the UI
/// thread; nothing on Linux.
class NativeProcessScope {
public:
    NativeProcessScope();
    ~NativeProcessScope();
    NativeProcessScope(const NativeProcessScope &) = delete;
    NativeProcessScope &operator=(const NativeProcessScope &) = delete;

private:
    bool m_isComInitialized = false;
};

/// What a native message to a top-level window says that Qt has no event of its own for.
enum class NativeWindowChange {
    None,
    /// The desktop window manager's colours changed (the frame's theme may have).
    Colorization,
    /// Fonts were added to or removed from the system.
    SystemFonts,
};

/// Reads a message as Qt hands it to QWidget::nativeEvent (`eventType` and `message`).
[[nodiscard]] NativeWindowChange NativeWindowChangeOf(std::string_view eventType,
                                                      const void *message);

/// The system's light or dark preference where it can be read at once (Windows' personalisation
/// setting): true for dark. None elsewhere; Linux desktops answer through their settings portal,
/// asynchronously (system_theme.h).
[[nodiscard]] std::optional<bool> ReadSystemPrefersDark();

/// Gives the native frame of a top-level window (an HWND on Windows) the dark or the light look.
/// Nothing where the frame is drawn by a window manager of its own.
void SetNativeFrameDark(void *nativeWindow, bool dark);
