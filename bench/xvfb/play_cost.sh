#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a game costs, played for real: the program runs on a private Xvfb (no
# window manager), worm_probe starts a game of "Velmo Mato" (no mines, so the
# worm lives), steers the worm round a square at the start-up speed (50 ms)
# and then, in a fresh game, in turbo (1 ms), and prints for each mode: ticks,
# timer wake-ups and paints per second (from the game's VINKERPO_COUNTERS
# lines), CPU of the game and of the X server in % of one core, and the time
# from a turn's key press until the turn is on the screen. Each mode is run
# RUNS times; the table gives min / median / max, and a summary sets turbo
# beside play at 50 ms, with and without the probe's own share. Figures only:
# it never fails on a number.
#
# Usage: bench/xvfb/play_cost.sh PATH-TO-VINKERPO PATH-TO-WORM_PROBE [RUNS] [SECONDS]
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/xvfb.sh"

bin=$(readlink -f "${1:?usage: play_cost.sh VINKERPO WORM_PROBE [RUNS] [SECONDS]}")
probe=$(readlink -f "${2:?usage: play_cost.sh VINKERPO WORM_PROBE [RUNS] [SECONDS]}")
runs=${3:-3}
seconds=${4:-20}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vinkerpo-bench.XXXXXX")
x_pid=
game_pid=
cleanup() {
    set +e
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export QT_QPA_PLATFORM=xcb HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
export XDG_RUNTIME_DIR=$tmp/runtime
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"

xvfb_start "$tmp"
x_pid=$XVFB_PID

# main_window PID: the game's visible window titled "Vinkerpo 1.3..." once the
# splash has gone, or nothing after 15 s.
main_window() {
    local id title
    for _ in $(seq 300); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
            title=$(xdotool getwindowname "$id" 2>/dev/null) || continue
            if [[ "$title" == "Vinkerpo 1.3"* ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.05
    done
}

# play MODE: one game in a fresh process; prints worm_probe's line.
play() {
    local mode=$1 main i
    (cd "$tmp/work" && exec env VINKERPO_COUNTERS=1 timeout -k 2 $((seconds + 40)) "$bin") \
        2>"$tmp/game.log" >/dev/null &
    game_pid=$!
    # The timeout's child is the game itself.
    i=
    for _ in $(seq 100); do
        i=$(pgrep -P "$game_pid" | head -n 1 || true)
        [ -n "$i" ] && break
        sleep 0.02
    done
    [ -n "$i" ] || { echo "the game did not start" >&2; exit 1; }
    main=$(main_window "$i")
    [ -n "$main" ] || { cat "$tmp/game.log" >&2; echo "no main window" >&2; exit 1; }
    sleep 0.5
    # "Velmo Mato": Asetukset, Pelityyli, its second item.
    xdotool windowfocus --sync "$main"
    xdotool key alt+a
    sleep 0.3
    xdotool key Return
    sleep 0.3
    xdotool key Down Return
    sleep 0.3
    xdotool windowfocus --sync "$main"
    sleep 0.2
    local args=(--window "$main" --game-pid "$i" --x-pid "$x_pid" --log "$tmp/game.log"
        --warmup 2 --seconds "$seconds")
    [ "$mode" = turbo ] && args+=(--turbo)
    "$probe" "${args[@]}"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

# field LINE NAME: the value of NAME=value in worm_probe's line.
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<" $1"; }

# spread VALUES...: "min / median / max".
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

# median VALUES...
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# of MODE NAME: NAME's value in every run of MODE, one per line.
of() {
    local line
    while IFS= read -r line; do
        field "$line" "$2"
    done <"$tmp/lines.$1"
}

echo "Vinkerpo played on Xvfb without a window manager, Velmo Mato, the worm steered round a"
echo "square; $runs runs of $seconds s per mode, each figure min / median / max."
echo "CPU in % of one core (all threads); latency from a turn's key press to the turn on screen."
echo "The probe's share: the same key presses and screen reads for 5 s with the game paused."
echo
row() {
    printf '%-6s %-21s %-18s %-18s %-18s %-18s %-24s %-24s %-24s %-15s %-18s %-18s %s\n' "$@"
}
row mode ticks/s wakes/s paints/s "game CPU %" "X server CPU %" "key-to-pixel median" \
    "key-to-pixel p90" "key-to-pixel max" "keys/s, reads/s" "probe: game CPU %" \
    "probe: X CPU %" alive
for mode in normal turbo; do
    : >"$tmp/lines.$mode"
    for _ in $(seq "$runs"); do
        play "$mode" >>"$tmp/lines.$mode"
    done
    cols=()
    for name in ticks_per_s wakes_per_s paints_per_s game_cpu x_cpu latency_median_ms \
        latency_p90_ms latency_max_ms keys_per_s probe_game_cpu probe_x_cpu; do
        mapfile -t values < <(of "$mode" "$name")
        cols+=("$(spread "${values[@]}")")
    done
    mapfile -t alive_flags < <(of "$mode" alive)
    alive=0
    for flag in "${alive_flags[@]}"; do
        [ "$flag" = yes ] && alive=$((alive + 1))
    done
    mapfile -t reads < <(of "$mode" screen_reads_per_s)
    row "$mode" "${cols[0]}" "${cols[1]}" "${cols[2]}" "${cols[3]}" "${cols[4]}" "${cols[5]} ms" \
        "${cols[6]} ms" "${cols[7]} ms" "${cols[8]%% *}, $(median "${reads[@]}")" "${cols[9]}" \
        "${cols[10]}" "$alive of $runs"
    if [ -n "${BENCH_VERBOSE:-}" ]; then
        sed 's/^/  /' "$tmp/lines.$mode"
    fi
done

# med MODE NAME: the median of NAME over the runs of MODE.
med() {
    local values
    mapfile -t values < <(of "$1" "$2")
    median "${values[@]}"
}
mapfile -t turbo_ticks < <(of turbo ticks_per_s)
echo
echo "Turbo beside play at 50 ms, medians of the runs:"
awk -v tg="$(med turbo game_cpu)" -v ng="$(med normal game_cpu)" \
    -v tp="$(med turbo probe_game_cpu)" -v np="$(med normal probe_game_cpu)" \
    -v ticks="$(med turbo ticks_per_s)" -v lowest="$(printf '%s\n' "${turbo_ticks[@]}" | sort -g | head -n 1)" \
    -v lm="$(med turbo latency_median_ms)" -v l90="$(med turbo latency_p90_ms)" \
    -v lmax="$(med turbo latency_max_ms)" -v frame="$(med turbo frame_ms)" \
    -v tw="$(med turbo wakes_per_s)" -v nw="$(med normal wakes_per_s)" 'BEGIN {
    ratio = ng > 0 ? tg / ng : 0
    net_t = tg - tp; net_n = ng - np
    net_ratio = net_n > 0 ? net_t / net_n : 0
    printf "  game CPU: turbo %.2f %%, 50 ms %.2f %%: %.1f times\n", tg, ng, ratio
    printf "  less the probe'"'"'s own share (turbo %.2f %%, 50 ms %.2f %%): %.2f %% against %.2f %%, %.1f times\n", \
        tp, np, net_t, net_n, net_ratio
    printf "  timer wake-ups a second: turbo %.0f, 50 ms %.0f\n", tw, nw
    printf "  ticks a second in turbo: %.1f (the lowest run %.1f)\n", ticks, lowest
    printf "  a turn on the screen after its key, in turbo: median %.1f ms, p90 %.1f ms, max %.1f ms; a frame is %.2f ms\n", \
        lm, l90, lmax, frame
}'
