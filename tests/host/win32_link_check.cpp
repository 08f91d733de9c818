// Links every Windows-only function of the host, so a missing library or symbol shows in the test
// suite. Built by compile_win32_sources.sh; never run.

#include <windows.h>

#include "command_line.h"
#include "win32/win32_host.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    AttachParentOrDebugConsole();
    const ComApartment com;
    const auto arguments = CommandLineArgumentsUtf8();
    const auto isLight = ReadAppsUseLightTheme();
    SetImmersiveDarkMode(nullptr, isLight.has_value() && !*isLight);
    MSG message{};
    if (IsColorizationChangedMessage(&message) || IsFontChangeMessage(&message))
        return 1;
    return static_cast<int>(arguments.size());
}
