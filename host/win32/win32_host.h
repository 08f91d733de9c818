#pragma once

// The Windows pieces behind native_host.h. Plain C++ over windows.h, without Qt, so the test suite
// compiles them with the cross compiler; the header itself does not include windows.h.

#include <optional>

/// Attaches to the console of the parent process (started from a command prompt); when there is
/// none and a debugger is present, opens a console of our own.
void AttachParentOrDebugConsole();

/// Opens a new console and points the standard output and error streams at it.
void AttachDebugConsole();

/// The user's "AppsUseLightTheme" value: true for the light theme, false for the dark one, none
/// when it cannot be read.
std::optional<bool> ReadAppsUseLightTheme();

/// Sets the desktop window manager's immersive dark-mode attribute of a top-level window (HWND).
void SetImmersiveDarkMode(void *window, bool dark);

/// True for the desktop window manager's colorization-change message (a MSG*).
bool IsColorizationChangedMessage(const void *message);

/// True for the message that the system's font list changed (a MSG*).
bool IsFontChangeMessage(const void *message);
