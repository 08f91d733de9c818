#pragma once

// Plain C++ without Qt: the Windows build's console and command-line code shares it.

#include <string>
#include <string_view>
#include <vector>

/// UTF-16 text to UTF-8. No text, an empty text and a text that cannot be converted (an unpaired
/// surrogate) all give the empty text.
std::string WideToUtf8(const char16_t *text);

/// The process's command-line arguments without the program name, each as UTF-8 text. An
/// argument that is not valid text is passed as an empty text in its place; when the command line
/// cannot be read, the list is empty.
std::vector<std::string> CommandLineArgumentsUtf8();

/// The arguments of a command line stored as NUL-terminated texts one after the other (the form
/// the kernel gives on Linux), program name dropped, invalid UTF-8 replaced by the empty text.
std::vector<std::string> SplitNulSeparatedArguments(std::string_view commandLine);

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);
