/*
 * Splits the process's wide command line into UTF-8 strings, dropping entry 0, the program's path;
 * a failed split gives an empty list.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

std::vector<std::string> CommandLineArgumentsUtf8() {
    int count = 0;
    wchar_t **arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(WideToUtf8(reinterpret_cast<const char16_t *>(arguments[i])));
    ::LocalFree(arguments);
    return result;
}
