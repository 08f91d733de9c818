#include "win32_host.h"

#include <cstdio>
#include <iostream>

#include <windows.h>

#include <io.h>

void AttachDebugConsole() {
    if (::AllocConsole() == 0)
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // The C++ streams buffer on their own; bring them back in line with the reopened C streams.
    std::ios::sync_with_stdio();
}

void AttachParentOrDebugConsole() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS) == 0 && ::IsDebuggerPresent() != 0)
        AttachDebugConsole();
}
