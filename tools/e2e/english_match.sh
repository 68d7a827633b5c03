#!/usr/bin/env bash
# Plays one whole match of the real game in English (--language en) on a
# virtual X display and takes a screenshot of every window, its frame and
# caption included, to look at:
#
#   tools/e2e/english_match.sh [build-folder] [screenshot-folder]
#
# (defaults: build/ and build/e2e-shots-en/; PW_GAME=/usr/games/picture-warriors
# plays an installed game). Every window is found by its English caption.
# Steps: the start button pressed before any picture is chosen (the warning
# box), both players' pictures picked in the chooser, player 1's status box,
# the battle window with the right-click menu of its message box (Qt's own
# texts, in English too), the match to its decision, the fresh creation
# window, closed. The game must end by itself with exit code 0 and nothing on
# its error output. Needs what play_match.sh needs, but no pw-drag-source.
# The two warriors' match takes well under a minute.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shots=${2:-$build/e2e-shots-en}
game=${PW_GAME:-$build/picture-warriors}
[[ -x "$game" ]] || { echo "no game at $game: build it first (scripts/build.sh)" >&2; exit 2; }
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d)
source "$root/tools/e2e/session.sh"

# A magician of 1501 hit points against a paladin who strikes for about 800.
mkdir -p "$work/pictures"
plain_bmp "$work/pictures/green.bmp" 0 255 0
plain_bmp "$work/pictures/grey.bmp" 128 128 128
start_session 1024x768

step "start the game in English"
(cd "$work/pictures" && exec "$game" --language en 2>"$work/stderr.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "Warrior Creation$")
sleep 0.5
shot "$creation" 01-creation

step "the start button before any picture: the warning"
click "$creation" 224 150
warning=$(wait_window "^No picture chosen$")
sleep 0.3
shot "$warning" 02-no-picture
xdotool key Return
wait_gone "^No picture chosen$"

step "both players pick a picture in the chooser"
click "$creation" 100 66
chooser=$(wait_window "^Choose a Picture$")
sleep 0.3
click "$chooser" 40 137
shot "$chooser" 03-chooser
click "$chooser" 84 315
wait_gone "^Choose a Picture$"
click "$creation" 340 66
chooser=$(wait_window "^Choose a Picture$")
sleep 0.3
click "$chooser" 40 137
xdotool key Down
sleep 0.3
click "$chooser" 84 315
wait_gone "^Choose a Picture$"
sleep 0.3
shot "$creation" 04-creation-chosen

step "player 1's status box"
click "$creation" 100 246
status=$(wait_window "^Status$")
sleep 0.3
shot "$status" 05-status
xdotool key Return
wait_gone "^Status$"

step "the battle window, and the right-click menu of its message box"
click "$creation" 224 150
battle=$(wait_window " - Battle$")
sleep 0.5
shot "$battle" 06-battle-ready
click "$battle" 220 170 3
sleep 0.5
timeout 20 import -window root "$shots/07-message-box-menu.png"
echo "   screenshot 07-message-box-menu.png"
xdotool key Escape
sleep 0.3

step "the match to its decision and the fresh creation window"
click "$battle" 210 70
sleep 2
shot "$battle" 08-battle-fighting
fresh=$(await_decision "$battle" "Warrior Creation" 09-battle-decided)
sleep 0.5
shot "$fresh" 10-creation-fresh
wmctrl -i -c "$fresh"
ended_cleanly "$game_pid" "$work/stderr.log"
echo "passed: screenshots in $shots"
