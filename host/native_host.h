#pragma once

// The host's steps that differ by operating system, behind one interface of plain C++ without Qt:
// win32/ implements it over windows.h (the test suite compiles that with the cross compiler on
// Linux) and posix/ for Linux. The Qt code of the host calls only this.

#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    // Set and read by the Windows implementation only.
    [[maybe_unused]] bool m_isComInitialized = false;
};

/// What a native message to a top-level window says that Qt has no event of its own for.
enum class NativeWindowChange {
    None,
    /// The desktop window manager's colours changed (the frame's theme may have).
    Colorization,
    /// Fonts were added to or removed from the system.
    SystemFonts,
};

/// Reads a message as Qt hands it to QWindow::nativeEvent (`eventType` and `message`).
[[nodiscard]] NativeWindowChange NativeWindowChangeOf(std::string_view eventType,
                                                      const void *message);

/// The system's light or dark preference where it can be read at once (Windows' personalisation
/// setting): true for dark. None elsewhere; Linux desktops answer through their settings portal,
/// asynchronously (system_theme.h).
[[nodiscard]] std::optional<bool> ReadSystemPrefersDark();

/// Gives the native frame of a top-level window (an HWND on Windows) the dark or the light look.
/// Nothing where the frame is drawn by a window manager of its own.
void SetNativeFrameDark(void *nativeWindow, bool dark);

/// Lets the process `pid` bring its window to the front although this process is the one the
/// user is working with (Windows gives the foreground only with that one's leave). Nothing where
/// no such rule exists.
void AllowProcessToComeToFront(long long pid);

/// Whether only this user may enter the folder at `path`: it is a folder, this user owns it, and
/// neither its group nor others have any right to it. False where the system has no such rights
/// (Windows protects the program's channel by its own access list instead) or when it cannot be
/// read.
[[nodiscard]] bool IsFolderPrivateToUser(const std::string &path);

/// Hands the system's requests to end the program to `onRequest`, with the request's name:
/// SIGTERM (a desktop session's log-out) and SIGINT on Linux, Ctrl+C and Ctrl+Break in the console
/// the program was started from on Windows. `onRequest` runs on a thread of the watch's own, never
/// inside a signal handler. Only the first request is handed on: the next one ends the program at
/// once, as if nothing watched, so that a shutdown that hangs can still be broken off. A request
/// the program was started to ignore (SIGINT of a background job) stays ignored.
///
/// One watch at a time; it stops watching when destroyed, and `onRequest` is not called after.
class TerminationWatch {
public:
    explicit TerminationWatch(std::function<void(std::string_view request)> onRequest);
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch &) = delete;
    TerminationWatch &operator=(const TerminationWatch &) = delete;

    /// False when the system refused the watch; requests then end the program as before.
    [[nodiscard]] bool isWatching() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
