#!/usr/bin/env bash
# Compiles the host's Windows-only sources, the plain C++ they share and the resource script with
# the mingw-w64 cross compiler, and links them into a program that is never run: a fault in the
# Windows path shows here, on Linux. The process lock's Windows side (platform/process_lock, beside
# the host) is compiled and linked with them. Exit 77 (skipped) when the cross compiler is missing.
set -euo pipefail
host="$1"
out="$2"
process_lock="$host/../platform/process_lock"
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
if ! command -v "$cxx" >/dev/null 2>&1 || ! command -v "$windres" >/dev/null 2>&1; then
    echo "mingw-w64 cross compiler not found (scripts/install-deps installs it)"
    exit 77
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(ccache)
fi
mkdir -p "$out"
objects=()
jobs=()
for source in "$host"/win32/*.cpp "$host"/command_line.cpp \
              "$process_lock/process_lock_win32.cpp" "$(dirname "$0")/win32_link_check.cpp"; do
    object="$out/$(basename "$source" .cpp).o"
    "${launcher[@]}" "$cxx" -std=c++20 -Wall -Wextra -Werror -I"$host" -I"$process_lock" \
        -c "$source" -o "$object" &
    jobs+=($!)
    objects+=("$object")
done
for job in "${jobs[@]}"; do
    wait "$job"
done
"$windres" -I"$host/windows" "$host/windows/tavrix_desktop.rc" -O coff -o "$out/resources.o"
"$cxx" -municode -mwindows -o "$out/win32_link_check.exe" "${objects[@]}" "$out/resources.o" \
    -ldwmapi -lole32 -lshell32 -ladvapi32
echo "Windows sources compiled and linked: ${#objects[@]} objects and the resource script"
