#!/usr/bin/env bash
# Plays one whole match of the real game on a virtual X display, driven by
# synthetic mouse and keyboard input, and takes a screenshot of every window:
#
#   tools/e2e/play_match.sh [build-folder] [screenshot-folder]
#
# (defaults: build/ and build/e2e-shots/; PW_GAME=/usr/games/picture-warriors
# plays an installed game instead of the build folder's; the drops come from
# pw-drag-source, see tools/e2e/session.sh)
#
# Steps: the creation window opens in a folder holding two pictures; player 1
# picks the first file with a click and OK, player 2 the second with the arrow
# key and OK; then each player's half gets the other picture by a real drag
# and drop (from pw-drag-source), and a drop of text is refused with a message
# box; the status box of player 1 is opened and dismissed; the start
# button opens the battle window; its start button begins the match; the run
# waits for the decision and for the fresh creation window. A second match is
# set up by double clicks (the chooser reopens in the last folder) and its
# battle window is closed by its frame mid-match; then a new game is closed
# at once from its creation window. Each time the game must end by itself
# with exit code 0 and nothing on its error output. Needs Xvfb, openbox,
# xdotool, xclip, wmctrl and ImageMagick's import (scripts/setup.sh installs
# them) and pw-drag-source from the build.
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
source "$root/tools/e2e/session.sh"
find_drag_source >/dev/null || exit 2

mkdir -p "$work/pictures" "$work/drops"
python3 "$root/tools/e2e/make_pictures.py" "$work/pictures"
start_session 1024x768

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

step "drop a picture onto each player's half (always as a copy): they swap pictures"
# Player 1 gets the sunset as a PNG when the game reads PNG pictures (the
# terminal tool beside it says so), else as the BMP.
dropped="$work/pictures/sunset.bmp"
convert "$work/pictures/sunset.bmp" "$work/drops/sunset.png" 2>/dev/null || true
if [[ -f "$work/drops/sunset.png" ]] && "$(dirname "$game")/warrior" status "$work/drops/sunset.png" >/dev/null 2>&1; then
    dropped="$work/drops/sunset.png"
fi
echo "   player 1 gets $(basename "$dropped")"
did=$(drag_onto "$creation" 100 150 --files "$dropped")
[[ "$did" == copy ]] || fail "the drop on player 1's half was answered '$did'"
did=$(drag_onto "$creation" 340 150 --files "$work/pictures/forest.bmp")
[[ "$did" == copy ]] || fail "the drop on player 2's half was answered '$did'"
sleep 0.5
[[ "$(path_box_text "$creation" 0)" == "$dropped" ]] || fail "player 1 did not get the dropped picture"
[[ "$(path_box_text "$creation" 1)" == "$work/pictures/forest.bmp" ]] || fail "player 2 did not get the dropped picture"
shot "$creation" 03b-creation-dropped

step "drop text: refused with a message box, nothing changes"
drag_onto "$creation" 100 150 --text "not a picture" >/dev/null
refusal=$(wait_window "^エラー$")
sleep 0.3
shot "$refusal" 03c-drop-refused
xdotool key Return
wait_gone "^エラー$"
[[ "$(path_box_text "$creation" 0)" == "$dropped" ]] || fail "the refused drop changed player 1's picture"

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
fresh=$(await_decision "$battle" "戦士作成モード" 07-battle-decided)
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
