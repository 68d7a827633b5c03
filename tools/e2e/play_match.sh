#!/usr/bin/env bash
# Plays one whole match of the real game on a virtual X display, driven by
# synthetic mouse and keyboard input, and takes a screenshot of every window:
#
#   tools/e2e/play_match.sh [build-folder] [screenshot-folder]
#
# (defaults: build/ and build/e2e-shots/; PW_GAME=/usr/games/picture-warriors
# plays an installed game instead of the build folder's)
#
# Steps: the creation window opens in a folder holding two pictures; player 1
# picks the first file with a click and OK, player 2 the second with the arrow
# key and OK; the status box of player 1 is opened and dismissed; the start
# button opens the battle window; its start button begins the match; the run
# waits for the decision and for the fresh creation window. A second match is
# set up by double clicks (the chooser reopens in the last folder) and its
# battle window is closed by its frame mid-match; then a new game is closed
# at once from its creation window. Each time the game must end by itself
# with exit code 0 and nothing on its error output. Needs Xvfb, openbox,
# xdotool, wmctrl and ImageMagick's import (scripts/setup.sh installs them).
# A match lasts up to about four minutes of real time.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shots=${2:-$build/e2e-shots}
game=${PW_GAME:-$build/picture-warriors}
[[ -x "$game" ]] || { echo "no game at $game: build it first (scripts/build.sh)" >&2; exit 2; }
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/pictures"
# A desktop session has its own runtime folder; without one Qt says so on the
# error output, which this run checks stays empty.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
python3 "$root/tools/e2e/make_pictures.py" "$work/pictures"

# A free display number.
n=90
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

step() { echo "== $*"; }
# Waits for a visible window whose title matches, prints its id.
wait_window() {
    local title=$1 timeout=${2:-20} id
    for _ in $(seq $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window '$title' after ${timeout}s" >&2
    return 1
}
wait_gone() {
    local title=$1
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "window '$title' did not close" >&2
    return 1
}
# Clicks at (x, y) of a window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
shot() { import -window "$1" -frame "$shots/$2.png"; echo "   screenshot $2.png"; }

# Waits for the game to end by itself; it must exit with 0 and print nothing
# on its error output.
ended_cleanly() {
    local pid=$1 log=$2 rc
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then echo "the game is still running" >&2; exit 1; fi
    wait "$pid" && rc=0 || rc=$?
    echo "   the game ended with exit code $rc"
    if [[ -s "$log" ]]; then echo "error output:" >&2; cat "$log" >&2; exit 1; fi
    [[ $rc -eq 0 ]] || exit 1
}

step "start the game in the pictures' folder"
(cd "$work/pictures" && exec "$game" 2>"$work/stderr.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "戦士作成モード")
sleep 0.5
shot "$creation" 01-creation

step "player 1: click the first file, then OK"
click "$creation" 100 66
chooser=$(wait_window "ファイル選択")
sleep 0.3
click "$chooser" 40 137
shot "$chooser" 02-chooser
click "$chooser" 84 315
wait_gone "ファイル選択"

step "player 2: arrow key to the second file, then OK"
click "$creation" 340 66
chooser=$(wait_window "ファイル選択")
sleep 0.3
click "$chooser" 40 137
xdotool key Down
sleep 0.3
click "$chooser" 84 315
wait_gone "ファイル選択"
sleep 0.3
shot "$creation" 03-creation-chosen

step "player 1's status box"
click "$creation" 100 246
status=$(wait_window "^ステータス$")
sleep 0.3
shot "$status" 04-status
xdotool key Return
wait_gone "^ステータス$"

step "start the match"
click "$creation" 224 150
battle=$(wait_window "バトルモード")
sleep 0.5
shot "$battle" 05-battle-ready
click "$battle" 210 70
sleep 3
shot "$battle" 06-battle-fighting

step "wait for the decision and the fresh creation window"
fresh=""
for _ in $(seq 300); do
    fresh=$(xdotool search --onlyvisible --name "戦士作成モード" 2>/dev/null | head -1 || true)
    [[ -n "$fresh" ]] && break
    import -window "$battle" -frame "$work/last-battle.png" 2>/dev/null && cp "$work/last-battle.png" "$shots/07-battle-decided.png"
    sleep 1
done
[[ -n "$fresh" ]] || { echo "no fresh creation window after the match" >&2; exit 1; }
echo "   screenshot 07-battle-decided.png (the last one before the window closed)"
sleep 0.5
shot "$fresh" 08-creation-fresh

step "second match: double-click picks a file; the chooser reopens in the last folder"
for x in 100 340; do
    click "$fresh" "$x" 66
    chooser=$(wait_window "ファイル選択")
    sleep 0.3
    xdotool mousemove --window "$chooser" 40 137 click --repeat 2 --delay 80 1
    wait_gone "ファイル選択"
done
sleep 0.3
shot "$fresh" 09-creation-second
click "$fresh" 224 150
battle=$(wait_window "バトルモード")
sleep 0.5
click "$battle" 210 70
sleep 4

step "close the battle window by its frame in the middle of the match"
wmctrl -i -c "$battle"
ended_cleanly "$game_pid" "$work/stderr.log"

step "a new game, closed at once from the creation window"
(cd "$work/pictures" && exec "$game" 2>"$work/stderr2.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "戦士作成モード")
sleep 0.5
wmctrl -i -c "$creation"
ended_cleanly "$game_pid" "$work/stderr2.log"
echo "passed: screenshots in $shots"
