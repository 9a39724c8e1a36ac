#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A storm of random keys on the real game: arrows, P, Space, Ctrl, letters,
# digits, function keys (never F7), Return and Escape for the game-over boxes,
# runs of one key and keys held down long enough for the X server's
# auto-repeat. Wild batches fall on idle boards, running, paused and turbo
# games and on the game-over boxes; between them, games are kept alive by
# steering the worm round a square for a few seconds while noise keys rain on
# them, so that the clock runs in the title. The main window's title is
# sampled all the time. Afterwards the game must still be alive and answer a
# Ctrl, every sampled title must have one of its three forms, and F7 must
# write the record file and end the program with status 0.
#
# Usage: key_storm.sh PATH-TO-VINKERPO
# Environment: ROBUST_KEYS (keystrokes, default 20000), ROBUST_SEED (random
# seed, default from the clock; printed so that a failing run can be repeated).
set -euo pipefail
. "${BASH_SOURCE[0]%/*}/../e2e/lib.sh"

total_keys=${ROBUST_KEYS:-20000}
seed=${ROBUST_SEED:-$((${EPOCHREALTIME/[.,]/} % 1000000))}
RANDOM=$seed
export E2E_GAME_SECONDS=${E2E_GAME_SECONDS:-200}

e2e_init "$@"
e2e_note "seed $seed, $total_keys keystrokes"

sampler_pid=
storm_cleanup() {
    local rc=$?
    set +e # a failed status must not end this handler before the clean-up
    [ -z "$sampler_pid" ] || kill "$sampler_pid" 2>/dev/null
    (exit "$rc")
    e2e_cleanup
}
trap storm_cleanup EXIT

clock_re='^Vinkerpo 1\.3 {31}[0-9]{2}:[0-5][0-9]\.[0-5][0-9]$'

e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_GAME_PID/status"; }
rss_start=$(rss_kb)

# Samples the main window's title every 20 ms into titles.txt until the game
# is gone (or this script ends).
titles=$E2E_TMP/titles.txt
(
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        xdotool getwindowname "$main" 2>/dev/null >>"$titles" || true
        sleep 0.02
    done
) &
sampler_pid=$!

# The keys of the wild batches and their weights: the game's own keys often,
# so that games start, turn, pause and speed up; everything else as noise.
pool=()
noise=()
add_keys() {
    local weight=$1 key i
    shift
    for key in "$@"; do
        for ((i = 0; i < weight; i++)); do pool+=("$key"); done
    done
}
add_keys 12 Up Down Left Right
add_keys 8 Control_L
add_keys 3 Control_R
add_keys 6 p space
add_keys 4 Return
add_keys 2 Escape
noise=({a..o} {q..z} {0..9} F1 F2 F3 F4 F5 F6 F8 F9 F10 F11 F12 Tab BackSpace Shift_L Home End
    Prior Next Insert Delete KP_Enter Return Escape Control_L Control_R)
add_keys 1 P "${noise[@]}"
# Sets key; no subshell, as each subshell draws other random numbers.
pick() { key=${pool[RANDOM % ${#pool[@]}]}; }

is_alive() { kill -0 "$E2E_GAME_PID" 2>/dev/null; }
box_id() { e2e_find_windows '^Vinkerpo$' | head -n 1; }
focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null ||
        true
}
send() {
    xdotool key --delay 0 "$@" 2>/dev/null || e2e_fail "xdotool could not send keys"
    sent=$((sent + $#))
}

# Back to an idle board: close an open box and let a game in progress end. A
# game that runs shows a new clock within a second, or ends; one that does
# neither is paused (perhaps before its first clock tick, with the idle title
# still up) or there is no game: P resumes a paused game and does nothing on
# an idle board.
box_or_title() {
    local box
    box=$(box_id)
    if [ -n "$box" ]; then echo "box $box"; else echo "title $(e2e_title "$main")"; fi
}
# still_for MS: whether neither a box nor a new title comes within MS.
still_for() {
    local before now deadline
    before=$(box_or_title)
    [[ "$before" == box* ]] && return 1
    deadline=$(($(e2e_now) + $1))
    while [ "$(e2e_now)" -lt "$deadline" ]; do
        now=$(box_or_title)
        [ "$now" = "$before" ] || return 1
        sleep 0.05
    done
    return 0
}
settle() {
    local deadline state title
    deadline=$(($(e2e_now) + 60000))
    while :; do
        is_alive || e2e_fail "the game died while settling (seed $seed)"
        [ "$(e2e_now)" -lt "$deadline" ] ||
            e2e_fail "the game did not come back to idle (seed $seed)"
        state=$(box_or_title)
        if [[ "$state" == box* ]]; then
            e2e_key "${state#box }" Return
            sleep 0.2
            continue
        fi
        still_for 1200 || continue
        e2e_key "$main" p
        if still_for 1200; then
            title=$(e2e_title "$main")
            if [ "$title" = "$E2E_IDLE_TITLE" ] || [ "$title" = "$E2E_DESIGN_TITLE" ]; then
                return 0
            fi
            e2e_fail "a game titled \"$title\" neither runs nor resumes on P (seed $seed)"
        fi
    done
}

# A wild batch of 100 to 400 keystrokes, with a run of one key now and then,
# to the open game-over box or else the main window.
wild_batch() {
    local size key run i target batch=()
    target=$(box_id)
    if [ -n "$target" ]; then
        boxes_met=$((boxes_met + 1))
    else
        target=$main
    fi
    focus "$target"
    size=$((100 + RANDOM % 301))
    [ $((sent + size)) -le "$total_keys" ] || size=$((total_keys - sent))
    while [ "${#batch[@]}" -lt "$size" ]; do
        pick
        if [ $((RANDOM % 25)) -eq 0 ]; then
            run=$((5 + RANDOM % 36))
            [ $((${#batch[@]} + run)) -le "$size" ] || run=$((size - ${#batch[@]}))
            for ((i = 0; i < run; i++)); do batch+=("$key"); done
            bursts=$((bursts + 1))
        else
            batch+=("$key")
        fi
    done
    send "${batch[@]}"
    wild=$((wild + 1))
}

# One of the game's keys held down for the X server's own auto-repeat (after
# 660 ms, 25 a second).
hold_key() {
    local key
    case $((RANDOM % 5)) in
    0) key=p ;; 1) key=space ;; 2) key=Control_L ;; 3) key=Up ;; *) key=Left ;;
    esac
    focus "$main"
    xdotool keydown "$key"
    sleep "0.$((7 + RANDOM % 3))"
    xdotool keyup "$key"
    holds=$((holds + 1))
}

# A game kept alive for about 3.2 s: from an idle board, Ctrl, then the worm
# goes round a square of eight ticks a side (400 ms at 50 ms a tick) while
# noise keys that do not steer, pause or speed up fall between the turns.
long_game() {
    local start side=0 turn next i batch
    settle
    focus "$main"
    start=$(e2e_now)
    xdotool key Control_L
    sent=$((sent + 1))
    for turn in Up Right Down Left Up Right Down Left; do
        side=$((side + 1))
        next=$((start + side * 400))
        batch=()
        for ((i = 20 + RANDOM % 60; i > 0; i--)); do
            batch+=("${noise[RANDOM % ${#noise[@]}]}")
        done
        send "${batch[@]}"
        while [ "$(e2e_now)" -lt "$next" ]; do sleep 0.005; done
        xdotool key "$turn"
        sent=$((sent + 1))
    done
    long_games=$((long_games + 1))
}

sent=0 wild=0 bursts=0 holds=0 boxes_met=0 long_games=0 round=0
storm_start=$(e2e_now)
while [ "$sent" -lt "$total_keys" ]; do
    is_alive || e2e_fail "the game died after $sent keystrokes (seed $seed)"
    round=$((round + 1))
    if [ $((round % 9)) -eq 0 ]; then
        long_game
    else
        wild_batch
    fi
    [ $((round % 8)) -ne 0 ] || hold_key
    # A breath for the timers: games move on, hit walls and end.
    sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
done
storm_ms=$(e2e_ms_since "$storm_start")
is_alive || e2e_fail "the game died at the end of the storm (seed $seed)"
e2e_note "storm over: $sent keystrokes in $storm_ms ms: $wild wild batches ($bursts runs of" \
    "one key), $long_games steered games, $holds held keys; a game-over box was open at" \
    "the start of $boxes_met batches"

settle
e2e_note "idle again, title \"$(e2e_title "$main")\""

# Still answering: Ctrl starts a game, which shows its clock in the title or
# (if it hits a wall before the first second) the game-over box.
e2e_key "$main" Control_L
answered=
answer_deadline=$(($(e2e_now) + 8000))
while [ "$(e2e_now)" -lt "$answer_deadline" ]; do
    if [ -n "$(box_id)" ]; then
        answered="game-over box"
        break
    fi
    if [[ "$(e2e_title "$main")" =~ $clock_re ]]; then
        answered="clock in the title"
        break
    fi
    sleep 0.05
done
[ -n "$answered" ] || e2e_fail "after the storm a Ctrl started no game (seed $seed)"
e2e_note "after the storm Ctrl started a game: $answered"
rss_end=$(rss_kb)

# Every sampled title has one of the three forms.
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
sampler_pid=
design=0 idle=0 clock=0 bad=0 latest=
while IFS= read -r t; do
    if [ "$t" = "$E2E_DESIGN_TITLE" ]; then
        design=$((design + 1))
    elif [ "$t" = "$E2E_IDLE_TITLE" ]; then
        idle=$((idle + 1))
    elif [[ "$t" =~ $clock_re ]]; then
        clock=$((clock + 1))
        [[ "${t: -8}" < "$latest" ]] || latest=${t: -8}
    else
        bad=$((bad + 1))
        [ "$bad" -gt 5 ] || printf 'title out of form: "%s" (%d chars)\n' "$t" "${#t}" >&2
    fi
done <"$titles"
samples=$((design + idle + clock + bad))
e2e_note "$samples titles sampled: $design start-up, $idle idle, $clock with a clock (longest" \
    "game ${latest:-none}), $bad out of form"
[ "$samples" -gt 100 ] || e2e_fail "only $samples titles were sampled"
[ "$bad" -eq 0 ] || e2e_fail "$bad sampled titles are out of form (seed $seed)"
[ "$clock" -gt 0 ] || e2e_fail "no sampled title showed a running game's clock"
e2e_note "memory (VmRSS): $rss_start kB before the storm, $rss_end kB after"

# F7 writes the record and ends the program.
box=$(box_id)
if [ -n "$box" ]; then
    e2e_key "$box" Return
    e2e_wait_gone '^Vinkerpo$' 5
fi
e2e_quit_with_f7 "$main"
ini=$E2E_WORK/vinkerpo.ini
[ -f "$ini" ] || e2e_fail "F7 wrote no vinkerpo.ini"
record=$(LC_ALL=C sed -n 's/^Enn.tys=\([0-9][0-9]*\)\r$/\1/p' "$ini")
printf '[Vinkerpo]\r\nEnn\xe4tys=%s\r\n' "$record" >"$E2E_TMP/expected.ini"
if [ -z "$record" ] || ! cmp -s "$E2E_TMP/expected.ini" "$ini"; then
    od -c "$ini" >&2
    e2e_fail "vinkerpo.ini does not hold just the section and the Ennätys entry"
fi
e2e_note "vinkerpo.ini: [Vinkerpo] / Ennätys=$record"
[ "$(ls -A "$E2E_WORK")" = vinkerpo.ini ] ||
    e2e_fail "the working directory holds more: $(ls -A "$E2E_WORK" | tr '\n' ' ')"
echo "PASS"
