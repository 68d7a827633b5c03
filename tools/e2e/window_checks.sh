#!/usr/bin/env bash
# What only real windows show, checked on a virtual X display with
# synthetic mouse and keyboard input:
#
#   tools/e2e/window_checks.sh [build-folder] [screenshot-folder]
#
# (defaults: build/ and build/e2e-shots/)
#
# - pasting into the battle window's message box with nothing on the X
#   selection or clipboard (middle click, Ctrl+V, Shift+Insert) leaves the
#   game running; pasted text arrives;
# - the battle window's start button has the first focus (Space starts the
#   match), and Alt+S after the start types nothing into the message box.
#
# Each game must end by itself with exit code 0 and nothing on its error
# output. Needs Xvfb, openbox, xdotool, xclip and ImageMagick's import
# (scripts/setup.sh installs them). Takes about a minute.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shots=${2:-$build/e2e-shots}
game="$build/picture-warriors"
[[ -x "$game" ]] || { echo "no game at $game: build it first (scripts/build.sh)" >&2; exit 2; }
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d)
source "$root/tools/e2e/session.sh"

mkdir -p "$work/pictures"
python3 "$root/tools/e2e/make_pictures.py" "$work/pictures"

# Starts the game in the pictures' folder with its arguments; sets game_pid
# and game_log.
start_game() {
    game_log="$work/stderr-$RANDOM.log"
    (cd "$work/pictures" && exec "$game" "$@" 2>"$game_log") &
    game_pid=$!
    pids+=($game_pid)
}
alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game died: $*"; }

# Starts a game with both pictures and its match; sets battle to the battle
# window.
open_battle() {
    start_game sunset.bmp forest.bmp
    local creation
    creation=$(wait_window "戦士作成モード")
    sleep 0.5
    click "$creation" 224 150
    battle=$(wait_window "バトルモード")
}

# The message box's whole text, copied out with Ctrl+A, Ctrl+C.
log_text() {
    click "$1" 200 190
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null || true
}

start_session 1024x768

step "paste into the battle log with nothing on the X selection or clipboard"
open_battle
sleep 0.5
click "$battle" 200 170 2   # middle click: the X selection has no owner
alive "middle-click paste with an empty selection"
xdotool key ctrl+v shift+Insert
sleep 0.5
alive "Ctrl+V / Shift+Insert with an empty clipboard"

step "pasted text arrives, by Ctrl+V and by a middle click"
printf 'ABC' | xclip -selection clipboard -i
xdotool key ctrl+End ctrl+v
printf 'XYZ' | xclip -selection primary -i
click "$battle" 200 190 2
alive "pasting text"
text=$(log_text "$battle")
[[ "$text" == *準備がよければ* && "$text" == *ABC* && "$text" == *XYZ* ]] \
    || fail "pasted text missing from the message box: $text"
shot "$battle" 21-battle-pasted

step "Alt+S starts the match; a second Alt+S types nothing"
xdotool key alt+s
sleep 1
xdotool key alt+s
text=$(log_text "$battle")
[[ "$text" == *ターン* ]] || fail "Alt+S did not start the match: $text"
[[ "$text" != *s* ]] || fail "the second Alt+S typed into the message box: $text"
wmctrl -i -c "$battle"
ended_cleanly "$game_pid" "$game_log"

step "the battle window opens with the focus on its start button: Space starts"
open_battle
sleep 0.5
xdotool key space
sleep 1.2
text=$(log_text "$battle")
[[ "$text" == *ターン* ]] || fail "Space did not press the start button: $text"
wmctrl -i -c "$battle"
ended_cleanly "$game_pid" "$game_log"

echo "passed: screenshots in $shots"
