#include "command_line.h"

#include <fstream>
#include <iterator>

std::vector<std::string> CommandLineArgumentsUtf8() {
    // The kernel's copy of the command line, as the process was started: unlike argv after
    // QGuiApplication, nothing has been taken out of it.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if (!file)
        return {};
    const std::string commandLine{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    return SplitNulSeparatedArguments(commandLine);
}
