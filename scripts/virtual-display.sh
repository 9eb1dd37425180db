# Sourced: rivo_virtual_display starts a virtual X server (Xvfb, 1280x1024)
# on a free display, exports DISPLAY and registers its end with the
# calling script's EXIT trap. Wine needs an X display to create windows.
rivo_virtual_display() {
    local dir
    dir=$(mktemp -d)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.log" &
    rivo_xvfb_pid=$!
    rivo_xvfb_dir=$dir
    trap 'kill "$rivo_xvfb_pid" 2>/dev/null || true; wait "$rivo_xvfb_pid" 2>/dev/null || true; rm -rf "$rivo_xvfb_dir"' EXIT
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$dir/display")"
    # Wine's desktop process of the prefix may belong to another display (or
    # to none): ending the prefix's server makes the next Wine program start
    # afresh on this one.
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
}
