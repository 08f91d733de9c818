#!/usr/bin/env bash
# Runs one test program in a home of its own and fails it when the program left anything there.
#   run_in_own_home.sh <folder> <program> [arguments...]
# <folder> is emptied first; HOME, the XDG folders and TMPDIR point into it. A test keeps its
# files in a TemporaryHome (tests/support/temporary_home.h) or a temporary folder it removes, so a
# file found in this home afterwards is one the test would have written into the developer's own
# home, and one found in its temporary folder one it would have left in /tmp. The folder stays as
# the test left it, to be looked at, until the test runs again.
#
# The caches of Qt and the system libraries (compiled QML, fontconfig) go to a folder of their
# own that is not looked at: the application writes nothing there.
set -uo pipefail
folder="$1"
shift

rm -rf "$folder"
mkdir -p "$folder/home" "$folder/tmp" "$folder/cache" "$folder/runtime"
chmod 700 "$folder/runtime"
export HOME="$folder/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$folder/cache"
export XDG_RUNTIME_DIR="$folder/runtime"
export TMPDIR="$folder/tmp"

"$@"
status=$?

left="$(cd "$folder" && find home tmp -mindepth 1 | sort)"
if [ -n "$left" ]; then
    echo "FAIL: the test left these in its home or temporary folder ($folder):" >&2
    head -n 20 <<<"$left" | sed 's/^/    /' >&2
    [ "$status" -eq 0 ] && status=1
fi
exit "$status"
