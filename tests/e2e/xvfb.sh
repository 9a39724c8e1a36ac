# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The private X server of the end-to-end tests and the benchmarks that play the real program.
# Sourced, not run.

# xvfb_start DIR: starts Xvfb (1024 x 768, 24 bits, 96 dpi, no TCP) on a free display number,
# which Xvfb picks and writes to a file descriptor once it accepts clients; its output goes to
# DIR/xvfb.log. Sets XVFB_PID and exports DISPLAY. On failure it says why on standard error,
# leaves no server behind and returns 1.
xvfb_start() {
    local dir=$1 _
    : >"$dir/display"
    Xvfb -displayfd 9 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
        9>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            cat "$dir/xvfb.log" >&2
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        cat "$dir/xvfb.log" >&2
        echo "Xvfb gave no display number within 10 s" >&2
        kill "$XVFB_PID" 2>/dev/null
        return 1
    fi
    DISPLAY=:$(tr -dc '0-9' <"$dir/display")
    export DISPLAY
}
