#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as a desktop sees them: which ask to be kept out of the task bar
# and which Motif functions and decorations they ask for; the splash without
# decorations, its size and its empty name; outer frames centred on the screen;
# a dialog opened from the menu with the mouse stays open; Return presses a
# dialog's OK; a minimised dialog chosen again comes back; the actions the
# window manager offers (no minimise, maximise or close on a dialog; no
# maximise or resize on the main window); the help window hidden by a click on
# the main window reopens where it was. Every window, a message box too, tells
# its size as fixed (WM_NORMAL_HINTS), and a tiling window manager floats each
# at that size, the splash all through its shrink, which ends before the main
# window is mapped.
#
# Run under each window manager players use (E2E_WM: openbox, mutter, kwin,
# i3, sway on its Xwayland), and again with E2E_WM=none, where only what needs
# no window manager is looked at. What a window manager cannot be made to
# honour is said by name.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

wm=1
[ "$E2E_WM" = none ] && wm=0

# wm_limit PROPERTY: why this window manager cannot be made to honour the
# property, or nothing when it can.
wm_limit() {
    case "$E2E_WM $1" in
    "openbox dialog-close" | "openbox dialog-minimise")
        echo "openbox offers close and minimise to every window: it reads the Motif decorations, never the functions" ;;
    "kwin dialog-minimise")
        echo "KWin offers minimise to every dialog that takes the keyboard: it never reads the Motif minimise function" ;;
    "sway taskbar")
        echo "sway has no task bar, and its Xwayland window manager keeps only the window states it knows" ;;
    esac
}

# limit_note PROPERTY: true (and says so) when the window manager cannot
# honour the property.
limit_note() {
    local why
    why=$(wm_limit "$1")
    [ -n "$why" ] || return 1
    e2e_note "not checked under $E2E_WM, $1: $why"
}
difficulty_re='^Valitse vaikeustaso 1-20$'

# size_of ID: the window's size without any frame, "W H".
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }

# expect_fixed_size ID NAME: the window tells the window manager that its
# present size is fixed, minimum and maximum, and a tiling window manager
# floats it at that size.
expect_fixed_size() {
    local w h hints
    read -r w h < <(size_of "$1")
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    if ! grep -q "program specified minimum size: $w by $h\$" <<<"$hints" ||
        ! grep -q "program specified maximum size: $w by $h\$" <<<"$hints"; then
        e2e_fail "$2: ${w}x$h, but its size hints are: $hints"
    fi
    e2e_note "$2: tells its size ${w}x$h as fixed"
    if e2e_tiling; then
        e2e_expect_floating "$1" "$2" "$w" "$h"
    fi
}

# prop ID NAME: one property's value as xprop prints it after the "=".
prop() { xprop -id "$1" "$2" | sed -n 's/^[^=]*= *//p'; }
skips_taskbar() { prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }

# expect_taskbar ID NAME shown|not-shown
expect_taskbar() {
    limit_note taskbar && return 0
    if skips_taskbar "$1"; then
        [ "$3" = not-shown ] || e2e_fail "$2 asks to be kept out of the task bar"
    else
        [ "$3" = shown ] || e2e_fail "$2 does not ask to be kept out of the task bar"
    fi
    e2e_note "$2: task bar $3"
}

# expect_motif ID NAME HINTS: _MOTIF_WM_HINTS as xprop prints it.
expect_motif() {
    local hints
    hints=$(prop "$1" _MOTIF_WM_HINTS)
    [ "$hints" = "$3" ] || e2e_fail "$2: Motif hints $hints, expected $3"
}

# expect_no_actions ID NAME KIND ACTION...: the window manager offers none of
# the _NET_WM_ALLOWED_ACTIONS (MINIMIZE, MAXIMIZE, CLOSE, RESIZE) to the
# window; KIND (dialog, main) names the limits that apply.
expect_no_actions() {
    local id=$1 name=$2 kind=$3 action actions
    shift 3
    [ "$wm" = 1 ] || return 0
    actions=$(prop "$id" _NET_WM_ALLOWED_ACTIONS)
    if [ -z "$actions" ] && e2e_tiling; then
        e2e_note "not checked under $E2E_WM, the actions offered to $name: it tells none (_NET_WM_ALLOWED_ACTIONS)"
        return 0
    fi
    for action in "$@"; do
        case $action in
        MINIMIZE) limit_note "$kind-minimise" && continue ;;
        CLOSE) limit_note "$kind-close" && continue ;;
        esac
        if grep -q "_NET_WM_ACTION_$action\b" <<<"$actions"; then
            e2e_fail "$name: $E2E_WM offers $action ($actions)"
        fi
    done
    e2e_note "$name: not offered $*"
}

# client_at ID: the client area's top-left corner on the screen, "X Y".
client_at() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'
}

# outer_centre ID: the centre of the window with its frame, "X Y".
outer_centre() {
    local x y w h l r t b extents
    if e2e_tiling; then
        # A tiling window manager need not tell its frames; its tree has them.
        read -r x y w h < <(e2e_tree_frame "$1")
        echo "$((x + w / 2)) $((y + h / 2))"
        return 0
    fi
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    # No window manager, no frame.
    extents=$(prop "$1" _NET_FRAME_EXTENTS | tr -d ',')
    read -r l r t b <<<"${extents:-0 0 0 0}"
    echo "$(((x - l + x + w + r) / 2)) $(((y - t + y + h + b) / 2))"
}

expect_centred() {
    local cx cy
    read -r cx cy < <(outer_centre "$1")
    if [ $((cx - 512)) -lt -1 ] || [ $((cx - 512)) -gt 1 ] || [ $((cy - 384)) -lt -1 ] ||
        [ $((cy - 384)) -gt 1 ]; then
        e2e_fail "$2: the outer frame's centre is $cx,$cy, not 512,384"
    fi
    e2e_note "$2: outer frame centred at $cx,$cy"
}

e2e_start_game
splash=$(e2e_wait_window '^$' 10)
if e2e_tiling; then
    e2e_watch_shrink "$splash" "$E2E_TMP/shrink"
fi
expect_taskbar "$splash" "splash" not-shown
# Moving only, and no decoration from the window manager: the splash draws
# its own frame, so it is 327 x 225 pixels (4815 x 3285 twips inside a
# 3-pixel frame) on every desktop.
expect_motif "$splash" "splash" "0x3, 0x4, 0x0, 0x0, 0x0"
[ -z "$(prop "$splash" WM_NAME | tr -d '"')" ] || e2e_fail "the splash has a window name"
[ -z "$(prop "$splash" _NET_WM_NAME | tr -d '"')" ] || e2e_fail "the splash has a window name"
extents=$(prop "$splash" _NET_FRAME_EXTENTS | tr -d ',')
[ -z "$extents" ] || [ "$extents" = "0 0 0 0" ] ||
    e2e_fail "the window manager put a frame \"$extents\" around the splash"
if e2e_tiling; then
    # A tiling window manager need not tell its frames; its tree has them.
    frame=$(e2e_tree_decoration "$splash")
    [ "$frame" = 0 ] || e2e_fail "$E2E_WM put a frame $frame pixels high around the splash"
fi
size=$(xwininfo -id "$splash" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 327x225 ] || e2e_fail "the splash is $size, not 327x225"
e2e_note "the splash: no frame from the window manager, $size"
expect_fixed_size "$splash" "splash"
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
if e2e_tiling; then
    # The watch ends once the splash is gone; the main window is mapped after that.
    e2e_wait_watch
    e2e_expect_shrank "$E2E_TMP/shrink" "splash" 327 225
fi
sleep 0.5
expect_taskbar "$main" "main window" shown
expect_fixed_size "$main" "main window"
# Move, resize (the window keeps its size itself), minimise and close; no maximise.
expect_motif "$main" "main window" "0x3, 0x2e, 0x3e, 0x0, 0x0"
if e2e_tiling; then
    # A tiling window manager need not tell its frames (_NET_FRAME_EXTENTS).
    main_top=$(e2e_tree_decoration "$main")
    [ "$main_top" -gt 1 ] || e2e_fail "the main window has no title bar"
elif [ "$wm" = 1 ]; then
    read -r _ _ main_top _ < <(prop "$main" _NET_FRAME_EXTENTS | tr -d ',')
    [ "$main_top" -gt 1 ] || e2e_fail "the main window has no title bar"
fi
expect_centred "$main" "main window"
expect_no_actions "$main" "main window" main MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE

# The difficulty window through the menu with the mouse: a click on
# "Asetukset" in the menu bar, then on its second item.
e2e_click "$main" 30 10
popup=
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null || true); do
        [ "$id" != "$main" ] && popup=$id
    done
    [ -n "$popup" ] && break
    sleep 0.05
done
[ -n "$popup" ] || e2e_fail "a click on Asetukset opened no menu"
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove $((X + 30)) $((Y + HEIGHT * 3 / 10)) click 1
dialog=$(e2e_wait_window "$difficulty_re" 5)
sleep 1.5
[ -n "$(e2e_find_windows "$difficulty_re")" ] ||
    e2e_fail "the difficulty window opened with the mouse went away by itself"
e2e_note "the difficulty window opened with the mouse stays open"
expect_taskbar "$dialog" "difficulty window" shown
expect_fixed_size "$dialog" "difficulty window"
# Move and resize only: no minimise, maximise or close.
expect_motif "$dialog" "difficulty window" "0x1, 0x6, 0x0, 0x0, 0x0"
expect_centred "$dialog" "difficulty window"
expect_no_actions "$dialog" "difficulty window" dialog MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE

# Return presses OK.
e2e_key "$dialog" Right Return
e2e_wait_gone "$difficulty_re" 5
e2e_note "Return pressed OK"

# The turbo window and the help window through the keyboard.
e2e_key "$main" alt+a
sleep 0.3
e2e_press Down Down Return
turbo=$(e2e_wait_window '^Turbo$' 5)
expect_taskbar "$turbo" "turbo window" shown
expect_fixed_size "$turbo" "turbo window"
expect_motif "$turbo" "turbo window" "0x1, 0x6, 0x0, 0x0, 0x0"
expect_no_actions "$turbo" "turbo window" dialog MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE
e2e_key "$turbo" KP_Enter
e2e_wait_gone '^Turbo$' 5
e2e_note "keypad Enter pressed OK"
e2e_key "$main" alt+o
sleep 0.3
e2e_press Return
help=$(e2e_wait_window '^Ohje$' 5)
expect_taskbar "$help" "help window" not-shown
expect_fixed_size "$help" "help window"
expect_motif "$help" "help window" "0x1, 0x6, 0x0, 0x0, 0x0"
expect_no_actions "$help" "help window" dialog MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE
# A click on the main window (below the help window, which lies over its
# middle) hides it; "Ohje" again shows it where it was.
help_at=$(client_at "$help")
eval "$(xdotool getwindowgeometry --shell "$main")"
e2e_click "$main" 160 $((HEIGHT - 6))
e2e_wait_gone '^Ohje$' 5
e2e_key "$main" alt+o
sleep 0.3
e2e_press Return
help=$(e2e_wait_window '^Ohje$' 5)
again_at=$help_at
for _ in $(seq 50); do
    again_at=$(client_at "$help")
    [ "$again_at" = "$help_at" ] && break
    sleep 0.05
done
[ "$again_at" = "$help_at" ] || e2e_fail "the help window came back at $again_at, not at $help_at"
e2e_note "the help window came back at $again_at"
expect_taskbar "$help" "help window shown again" not-shown
e2e_key "$help" Return
e2e_wait_gone '^Ohje$' 5

# Minimised, then chosen again from the menu: back on screen. A window
# manager that offers no minimise to the dialog (as it asks) has nothing to
# bring back.
if [ "$wm" = 1 ]; then
    e2e_key "$main" alt+a
    sleep 0.3
    e2e_press Down Return
    dialog=$(e2e_wait_window "$difficulty_re" 5)
    sleep 0.3
fi
if [ "$wm" = 1 ] && ! prop "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE; then
    e2e_note "$E2E_WM offers no minimise to the difficulty window"
    e2e_key "$dialog" Return
    e2e_wait_gone "$difficulty_re" 5
elif [ "$wm" = 1 ]; then
    xdotool windowminimize "$dialog"
    e2e_wait_gone "$difficulty_re" 5
    e2e_key "$main" alt+a
    sleep 0.3
    e2e_press Down Return
    back=$(e2e_wait_window "$difficulty_re" 5)
    [ "$back" = "$dialog" ] || e2e_fail "another difficulty window came back"
    xprop -id "$dialog" WM_STATE | grep -q 'window state: Normal' ||
        e2e_fail "the difficulty window came back minimised"
    e2e_note "the minimised difficulty window came back"
    expect_taskbar "$dialog" "difficulty window shown again" shown
    e2e_key "$dialog" Return
    e2e_wait_gone "$difficulty_re" 5
fi

# A message box, the About box.
e2e_key "$main" alt+o
sleep 0.3
e2e_press Down Return
box=$(e2e_wait_window '^Vinkerpo$' 5)
expect_fixed_size "$box" "message box"
e2e_key "$box" Return
e2e_wait_gone '^Vinkerpo$' 5

e2e_quit_with_f7 "$main"
echo "PASS"
