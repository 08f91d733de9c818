// Links every Windows-only function of the host, so a missing library or symbol shows in the test
// suite. Built by compile_win32_sources.sh; never run.

#include <windows.h>

#include "command_line.h"
#include "native_host.h"
#include "process_lock_os.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const NativeProcessScope process;
    const TerminationWatch watch([](std::string_view) {});
    const auto arguments = CommandLineArgumentsUtf8();
    const auto dark = ReadSystemPrefersDark();
    SetNativeFrameDark(nullptr, dark.value_or(false));
    AllowProcessToComeToFront(0);
    std::intptr_t lock = -1;
    std::string error;
    if (process_lock_os::take(L"link_check.lock", lock, error) == process_lock_os::Take::Taken) {
        process_lock_os::writeContent(lock, process_lock_os::readHead(L"link_check.lock"), error);
        process_lock_os::release(L"link_check.lock", lock);
    }
    MSG message{};
    if (NativeWindowChangeOf("windows_generic_MSG", &message) != NativeWindowChange::None)
        return 1;
    return watch.isWatching() ? static_cast<int>(arguments.size()) : 2;
}
