# shellcheck shell=bash
# Sourced: rivo_virtual_display starts a virtual X server (Xvfb, 1280x1024)
# on a free display and exports DISPLAY; Wine needs an X display to create
# windows. It leaves the caller's traps alone: the caller ends the server
# with rivo_virtual_display_end from its own EXIT trap (a no-op when none
# was started).
rivo_xvfb_pid=
rivo_xvfb_dir=
rivo_virtual_display() {
    rivo_xvfb_dir=$(mktemp -d)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp \
        5>"$rivo_xvfb_dir/display" 2>"$rivo_xvfb_dir/xvfb.log" &
    rivo_xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$rivo_xvfb_dir/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$rivo_xvfb_dir/display" ]; then
        echo "Xvfb did not start" >&2
        cat "$rivo_xvfb_dir/xvfb.log" >&2
        rivo_virtual_display_end
        return 1
    fi
    DISPLAY=":$(head -n1 "$rivo_xvfb_dir/display")"
    export DISPLAY
    # Wine's desktop process of the prefix may belong to another display (or
    # to none): ending the prefix's server makes the next Wine program start
    # afresh on this one. Only in a prefix scripts/wine-prefix.sh made.
    if declare -F rivo_own_prefix >/dev/null && rivo_own_prefix; then
        wineserver -k 2>/dev/null || true
    fi
}
rivo_virtual_display_end() {
    if [ -n "$rivo_xvfb_pid" ]; then
        kill "$rivo_xvfb_pid" 2>/dev/null || true
        wait "$rivo_xvfb_pid" 2>/dev/null || true
    fi
    if [ -n "$rivo_xvfb_dir" ]; then rm -rf "$rivo_xvfb_dir"; fi
    rivo_xvfb_pid=''
    rivo_xvfb_dir=''
}
