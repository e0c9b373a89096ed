#!/usr/bin/env bash
# A copy of the program folder starts from another folder while the build folder is
# out of sight: every program and library finds the others beside itself.
# Arguments: the staged program folder, the build folder.
set -euo pipefail
stage=$1
build=$2
copy=$(mktemp -d /tmp/station-copy.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$copy"' EXIT
cp -a "$stage/." "$copy/"
rm -f "$copy/5172f1.lock" "$copy/ports.ini" "$copy"/.sim-com*

binaries=("$copy/5172f1" "$copy/5172f1-xls" "$copy/sim5172" "$copy/zdesign" "$copy"/*.so)
for f in "${binaries[@]}"; do
    if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        echo "$(basename "$f") has a run path into the build folder:"
        readelf -d "$f" | grep -E 'R(UN)?PATH'
        exit 1
    fi
done

if ! unshare -rm true 2>/dev/null; then
    echo "no user namespaces here: only the run paths were checked"
    exit 0
fi
# Inside a private mount namespace the build folder is an empty file system.
hidden() { unshare -rm sh -c 'mount -t tmpfs tmpfs "$1" || exit 77; shift; exec "$@"' sh "$build" "$@"; }

for f in "${binaries[@]}"; do
    missing=$(hidden ldd "$f" | grep 'not found' || true)
    [[ -z "$missing" ]] || { echo "$(basename "$f"): $missing"; exit 1; }
done

# The program itself runs to its login window, its folder being the copy.
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "no Xvfb or xdotool: the libraries were checked, the start was not"
    exit 0
fi
export build copy
xvfb-run -a bash -c '
    unset STATION_DIR
    unshare -rm sh -c "mount -t tmpfs tmpfs \"\$1\" || exit 77; exec \"\$2/5172f1\"" sh "$build" "$copy" &
    pid=$!
    found=$(timeout 60 xdotool search --sync --onlyvisible --name "^Login$" | head -n 1)
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    [ -n "$found" ]
' || { echo "the copied program did not show its login window"; exit 1; }
[[ -e "$copy/ports.ini" && -e "$copy/5172f1.lock" ]] || { echo "the copy did not use its own folder"; exit 1; }
echo "ok"
