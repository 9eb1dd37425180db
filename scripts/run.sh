#!/usr/bin/env bash
# Installs what is missing, builds rivo, makes a fresh demo store in
# ./demo/drive_c and opens the window on it.
#
# On a machine without a display (neither DISPLAY nor WAYLAND_DISPLAY set)
# the window is opened on a virtual X server (Xvfb): once it is painted, a
# screenshot is saved to ./demo/window.png (its path is printed) and the
# window is ended.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target rivo make_demo_store

demo="$PWD/demo/drive_c"
./build/make_demo_store "$demo"
export RIVO_DRIVE_C="$demo"
echo "Demo store: $demo"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/rivo
fi

title='軽減税率使用区分変更'
shot="$PWD/demo/window.png"
work=$(mktemp -d)
xvfb_pid=
rivo_pid=
cleanup() {
    if [ -n "$rivo_pid" ]; then kill "$rivo_pid" 2>/dev/null || true; wait "$rivo_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A virtual X server on a free display; it writes the display number it took.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

./build/rivo &
rivo_pid=$!

# Wait for the window to be mapped, then until two pictures of it in a row
# are the same: it is fully painted.
window_id=
for _ in $(seq 200); do
    if ! kill -0 "$rivo_pid" 2>/dev/null; then
        status=0
        wait "$rivo_pid" || status=$?
        rivo_pid=
        echo "rivo ended before its window appeared (exit status $status)" >&2
        exit 1
    fi
    info=$(xwininfo -name "$title" 2>/dev/null || true)
    if grep -q 'IsViewable' <<<"$info"; then
        window_id=$(sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
        break
    fi
    sleep 0.1
done
[ -n "$window_id" ] || { echo "the window did not appear" >&2; exit 1; }

painted=
import -window "$window_id" "$work/a.png"
for _ in $(seq 50); do
    sleep 0.2
    import -window "$window_id" "$work/b.png"
    if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ] &&
        [ "$(identify -format %k "$work/b.png")" -gt 8 ]; then
        painted=1
        break
    fi
    mv "$work/b.png" "$work/a.png"
done
[ -n "$painted" ] || { echo "the window was not painted" >&2; exit 1; }

mkdir -p "$(dirname "$shot")"
cp "$work/b.png" "$shot"
echo "Screenshot of the window: $shot"
