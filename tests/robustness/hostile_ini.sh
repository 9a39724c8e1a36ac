#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game against a hostile vinkerpo.ini: a directory, a named pipe, an
# unreadable file, a read-only directory, a 100 MB file of random bytes with
# the entry at its end, binary junk and NUL bytes, symbolic links (to a file,
# to nothing, to themselves, to /dev/zero), a file deleted while the game runs
# and a working directory removed while it runs. Each case has a fresh working
# directory.
# In each the main window must show, a game must be played to its game-over
# box and closed with Return, and F7 must end the program with status 0 after
# either writing the record (the record read at start-up, as the file shows)
# or printing one line on standard error that names the file. Nothing but
# what was there before may be left in the directory.
#
# Usage: hostile_ini.sh PATH-TO-VINKERPO [CASE...]
set -euo pipefail
. "${BASH_SOURCE[0]%/*}/../e2e/lib.sh"

export E2E_GAME_SECONDS=${E2E_GAME_SECONDS:-90}
e2e_init "$1"
shift
game_bin=$E2E_BIN
# Read-only directories must not keep the temporary files from going.
hostile_cleanup() {
    local rc=$?
    set +e
    chmod -R u+rwx "$E2E_TMP" 2>/dev/null
    (exit "$rc")
    e2e_cleanup
}
trap hostile_cleanup EXIT

# --- running as another user -------------------------------------------------
# Permission bits do not stop root, so the permission cases run the game as
# nobody when this script is root, and are skipped if that is not possible
# (no setpriv, no right to change user, or a program nobody may not run).
as_user=()
user_note=
if [ "$(id -u)" -ne 0 ]; then
    user_note="as $(id -un)"
elif setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$game_bin" 2>/dev/null; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    user_note="as nobody (setpriv)"
    chmod 711 "$E2E_TMP"
    nobody_home=$E2E_TMP/nobody
    mkdir -p "$nobody_home/runtime"
    chmod 700 "$nobody_home/runtime"
    chown -R nobody:nogroup "$nobody_home"
else
    user_note=
fi

ini_bytes() { printf '[Vinkerpo]\r\nEnn\xe4tys=%s\r\n' "$1"; }
tail_is_entry() { # FILE VALUE: the file ends in the section header and the entry
    local want
    want=$(ini_bytes "$2" | od -An -tx1)
    [ "$(tail -c "$(ini_bytes "$2" | wc -c)" "$1" | od -An -tx1)" = "$want" ]
}
same_prefix() { # FILE ORIGINAL: the file begins with all of ORIGINAL
    cmp -s -n "$(stat -c %s "$2")" "$1" "$2"
}

# --- the cases ---------------------------------------------------------------
# Each case_NAME sets up $work (and $aside, a directory beside it) and sets:
#   expect   written | refused | either  (what F7 does with the file)
#   listing  the names (ls -A, one line) the working directory holds at the end
#   user     "other" to run the game as an unprivileged user
#   during   a function run once the main window shows (optional)
#   check_written / check_refused   functions that look at the files

case_directory() {
    mkdir "$work/vinkerpo.ini"
    expect=refused listing=vinkerpo.ini
    check_refused() { [ -d "$work/vinkerpo.ini" ] || e2e_fail "the directory is gone"; }
}

case_named_pipe() {
    mkfifo "$work/vinkerpo.ini"
    expect=refused listing=vinkerpo.ini
    check_refused() { [ -p "$work/vinkerpo.ini" ] || e2e_fail "the named pipe is gone"; }
}

case_unreadable_file() {
    ini_bytes 9 >"$work/vinkerpo.ini"
    cp "$work/vinkerpo.ini" "$aside/original"
    chown -R nobody:nogroup "$work" 2>/dev/null || true
    chmod 000 "$work/vinkerpo.ini"
    expect=either listing=vinkerpo.ini user=other
    # Nothing could be read, so the record was 0.
    check_written() {
        cmp -s "$work/vinkerpo.ini" <(ini_bytes "$fresh") ||
            e2e_fail "the file does not hold Ennätys=$fresh"
    }
    check_refused() {
        cmp -s "$work/vinkerpo.ini" "$aside/original" || e2e_fail "the refused file was changed"
        [ "$(stat -c %a "$work/vinkerpo.ini")" = 0 ] || e2e_fail "the file's mode changed"
    }
}

case_read_only_directory() {
    chown nobody:nogroup "$work" 2>/dev/null || true
    chmod 555 "$work"
    expect=refused listing='' user=other
    check_refused() { :; }
}

case_read_only_directory_with_file() {
    # 07 reads as 7 and is written back as 7: the file has to change.
    ini_bytes 07 >"$work/vinkerpo.ini"
    cp "$work/vinkerpo.ini" "$aside/original"
    chown -R nobody:nogroup "$work" 2>/dev/null || true
    chmod 555 "$work"
    expect=either listing=vinkerpo.ini user=other
    check_written() {
        cmp -s "$work/vinkerpo.ini" <(ini_bytes 7) || e2e_fail "the file does not hold Ennätys=7"
    }
    check_refused() {
        cmp -s "$work/vinkerpo.ini" "$aside/original" || e2e_fail "the refused file was changed"
    }
}

case_huge_random_file() {
    # 100 MB of random bytes, then the section with the value 0042 (read as 42,
    # written back as 42: the whole file is rewritten).
    head -c 100M /dev/urandom >"$aside/original"
    printf '\r\n' >>"$aside/original"
    ini_bytes 0042 >>"$aside/original"
    cp "$aside/original" "$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    check_written() {
        local old new
        old=$(stat -c %s "$aside/original")
        new=$(stat -c %s "$work/vinkerpo.ini")
        [ "$new" -eq $((old - 2)) ] || e2e_fail "the file has $new bytes, expected $((old - 2))"
        cmp -s -n $((old - 25)) "$work/vinkerpo.ini" "$aside/original" ||
            e2e_fail "the 100 MB before the entry changed"
        tail_is_entry "$work/vinkerpo.ini" 42 || e2e_fail "the file does not end in Ennätys=42"
    }
}

case_binary_junk() {
    head -c 64K /dev/urandom >"$aside/original"
    cp "$aside/original" "$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    # No entry in the junk: the record was 0, and the section goes at the end.
    check_written() {
        same_prefix "$work/vinkerpo.ini" "$aside/original" || e2e_fail "the junk was changed"
        tail_is_entry "$work/vinkerpo.ini" "$fresh" ||
            e2e_fail "the file does not end in Ennätys=$fresh"
    }
}

case_nul_bytes() {
    head -c 64K /dev/zero >"$aside/original"
    cp "$aside/original" "$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    check_written() {
        same_prefix "$work/vinkerpo.ini" "$aside/original" || e2e_fail "the NUL bytes were changed"
        tail_is_entry "$work/vinkerpo.ini" "$fresh" ||
            e2e_fail "the file does not end in Ennätys=$fresh"
    }
}

case_nul_bytes_around_entry() {
    around() { head -c 32K /dev/zero; printf '\n'; ini_bytes "$1"; head -c 32K /dev/zero; }
    around 05 >"$work/vinkerpo.ini"
    around 5 >"$aside/expected"
    expect=written listing=vinkerpo.ini
    check_written() {
        cmp -s "$work/vinkerpo.ini" "$aside/expected" ||
            e2e_fail "the file is not the same NUL bytes around Ennätys=5"
    }
}

case_link_to_file() {
    mkdir "$aside/elsewhere"
    ini_bytes 003 >"$aside/elsewhere/target.ini"
    ln -s "$aside/elsewhere/target.ini" "$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    check_written() {
        [ -L "$work/vinkerpo.ini" ] || e2e_fail "vinkerpo.ini is no longer a symbolic link"
        [ "$(readlink "$work/vinkerpo.ini")" = "$aside/elsewhere/target.ini" ] ||
            e2e_fail "the link points elsewhere now"
        cmp -s "$aside/elsewhere/target.ini" <(ini_bytes 3) ||
            e2e_fail "the link's target does not hold Ennätys=3"
        [ "$(ls -A "$aside/elsewhere")" = target.ini ] ||
            e2e_fail "the target's directory holds $(ls -A "$aside/elsewhere" | tr '\n' ' ')"
    }
}

case_dangling_link() {
    mkdir "$aside/elsewhere"
    ln -s ../aside/elsewhere/new.ini "$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    check_written() {
        [ -L "$work/vinkerpo.ini" ] || e2e_fail "vinkerpo.ini is no longer a symbolic link"
        cmp -s "$aside/elsewhere/new.ini" <(ini_bytes "$fresh") ||
            e2e_fail "the link's target was not created with Ennätys=$fresh"
        [ "$(ls -A "$aside/elsewhere")" = new.ini ] ||
            e2e_fail "the target's directory holds $(ls -A "$aside/elsewhere" | tr '\n' ' ')"
    }
}

case_link_loop() {
    ln -s vinkerpo.ini "$work/vinkerpo.ini"
    expect=refused listing=vinkerpo.ini
    check_refused() {
        [ "$(readlink "$work/vinkerpo.ini")" = vinkerpo.ini ] || e2e_fail "the looping link changed"
    }
}

case_link_to_device() {
    # A file that never ends: reading it must not hold up the start.
    ln -s /dev/zero "$work/vinkerpo.ini"
    expect=refused listing=vinkerpo.ini
    check_refused() {
        [ "$(readlink "$work/vinkerpo.ini")" = /dev/zero ] || e2e_fail "the link changed"
    }
}

case_deleted_while_running() {
    ini_bytes 6 >"$work/vinkerpo.ini"
    expect=written listing=vinkerpo.ini
    during() { rm "$work/vinkerpo.ini"; }
    # The record 6 read at start-up comes back in a new file.
    check_written() {
        cmp -s "$work/vinkerpo.ini" <(ini_bytes 6) ||
            e2e_fail "the new file does not hold Ennätys=6"
    }
}

case_directory_removed_while_running() {
    ini_bytes 4 >"$work/vinkerpo.ini"
    expect=refused listing=GONE
    during() { rm -rf "$work"; }
    check_refused() { [ ! -e "$work" ] || e2e_fail "the removed directory came back"; }
}

all_cases=(directory named_pipe unreadable_file read_only_directory
    read_only_directory_with_file huge_random_file binary_junk nul_bytes
    nul_bytes_around_entry link_to_file dangling_link link_loop link_to_device
    deleted_while_running directory_removed_while_running)

# --- one run -------------------------------------------------------------------

run_case() {
    local name=$1 base main box rc title start_ms shown_ms quit_ms lines line outcome hwm
    base=$E2E_TMP/case-$name
    work=$base/work
    aside=$base/aside
    mkdir -p "$work" "$aside"
    expect='' listing='' user='' outcome=''
    unset -f during check_written check_refused
    "case_$name"
    if [ "$user" = other ] && [ "$(id -u)" -eq 0 ] && [ -z "$user_note" ]; then
        e2e_note "$name: SKIPPED (root cannot drop to an unprivileged user here)"
        skipped+=("$name")
        return 0
    fi
    # shellcheck disable=SC2034 # the working directory e2e_start_game runs the game in
    E2E_WORK=$work
    start_ms=$(e2e_now)
    if [ "$user" = other ] && [ "${#as_user[@]}" -gt 0 ]; then
        E2E_BIN=$(command -v env)
        e2e_start_game HOME="$nobody_home" XDG_CONFIG_HOME="$nobody_home/.config" \
            XDG_RUNTIME_DIR="$nobody_home/runtime" "${as_user[@]}" "$game_bin" >/dev/null
        E2E_BIN=$game_bin
    else
        e2e_start_game >/dev/null
    fi
    main=$(e2e_wait_window '^Vinkerpo 1\.3' 30)
    shown_ms=$(e2e_ms_since "$start_ms")
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_GAME_PID/status" 2>/dev/null || echo '?')
    if declare -F during >/dev/null; then during; fi
    sleep 0.2
    e2e_grab "$main" "$E2E_TMP/before.png"
    e2e_box "$main" "$E2E_TMP/before.png" record "$E2E_TMP/record-before.png"

    # One game: Ctrl, the worm runs into a wall, Return closes the box.
    e2e_key "$main" Left
    e2e_key "$main" Control_L
    box=$(e2e_wait_window '^Vinkerpo$' 10)
    e2e_key "$box" Return
    e2e_wait_gone '^Vinkerpo$' 5
    sleep 0.1
    title=$(e2e_title "$main")
    [ "$title" = "$E2E_IDLE_TITLE" ] || e2e_fail "$name: after the game the title is \"$title\""
    # The first food may lie in the worm's way to the wall. Where the file held no
    # record, eating it makes the record 1, which the record box then shows.
    e2e_grab "$main" "$E2E_TMP/after.png"
    e2e_box "$main" "$E2E_TMP/after.png" record "$E2E_TMP/record-after.png"
    fresh=0
    if ! e2e_same "$E2E_TMP/record-before.png" "$E2E_TMP/record-after.png"; then
        fresh=1
        e2e_note "$name: the worm ate the food on its way to the wall"
    fi

    quit_ms=$(e2e_now)
    e2e_key "$main" F7
    e2e_wait_game_exit 60
    quit_ms=$(e2e_ms_since "$quit_ms")
    rc=$E2E_GAME_RC
    [ "$rc" = 0 ] || e2e_fail "$name: after F7 the exit status is $rc, expected 0"

    # What the game said: nothing, or one line naming the file and a reason.
    # The sound library's complaints about a machine without a sound card
    # (when the game-over beep goes through it) are the machine's, not the
    # game's: they are counted apart.
    alsa_lines=$((alsa_lines + $(grep -c '^ALSA lib ' "$E2E_TMP/game.log" || true)))
    grep -v '^ALSA lib ' "$E2E_TMP/game.log" >"$E2E_TMP/said.log" || true
    # A game that beat the record saves it as it ends, and a refused save says so then too.
    lines=$(wc -l <"$E2E_TMP/said.log")
    case "$lines" in
    0) outcome=written ;;
    1 | "$((1 + fresh))")
        outcome=refused
        while IFS= read -r line; do
            [[ "$line" == *"$work/vinkerpo.ini: "?* ]] ||
                e2e_fail "$name: the line on standard error does not name the file and a reason: $line"
        done <"$E2E_TMP/said.log"
        line=$(head -n 1 "$E2E_TMP/said.log")
        ;;
    *)
        cat "$E2E_TMP/said.log" >&2
        e2e_fail "$name: the game printed $lines lines"
        ;;
    esac
    [ "$expect" = either ] || [ "$expect" = "$outcome" ] ||
        e2e_fail "$name: F7 $outcome the record, expected: $expect"
    if [ "$outcome" = written ]; then check_written; else check_refused; fi

    # Nothing half-written or temporary left behind.
    local now_listing=GONE
    if [ -d "$work" ]; then now_listing=$(ls -A "$work" | tr '\n' ' ' | sed 's/ $//'); fi
    [ "$now_listing" = "$listing" ] ||
        e2e_fail "$name: the directory holds \"$now_listing\", expected \"$listing\""

    printf '%-32s %-8s window after %5d ms, F7 to exit %4d ms, start-up peak %s kB%s\n' \
        "$name" "$outcome" "$shown_ms" "$quit_ms" "$hwm" \
        "${line:+; stderr: ${line#*vinkerpo.ini: }}"
    [ "$user" = other ] && echo "    (run $user_note)"
    chmod -R u+rwx "$base" 2>/dev/null || true
    rm -rf "$base"
    passed+=("$name")
}

cases=("$@")
[ "${#cases[@]}" -gt 0 ] || cases=("${all_cases[@]}")
passed=()
skipped=()
alsa_lines=0
for c in "${cases[@]}"; do
    declare -F "case_$c" >/dev/null || e2e_fail "no case named $c"
    run_case "$c"
done
e2e_note "${#passed[@]} cases passed, ${#skipped[@]} skipped${skipped:+: ${skipped[*]}}"
[ "$alsa_lines" -eq 0 ] || e2e_note "the sound library printed $alsa_lines lines (no sound card)"
echo "PASS"
