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
#   match), and Alt+S after the start types nothing into the message box;
# - the message box's right-click menu (a screenshot: Qt's texts in Japanese);
# - the chooser opens centred on the creation window; typing the start of a
#   folder's name in its folder list finds it and Enter opens it; a bare
#   file name typed with blanks around it is found in the folder shown;
# - the chooser's file list from the keyboard: Tab into it, the focus frame
#   is on its first file (a screenshot), and the first ↓ picks that file;
# - a picture whose name is not UTF-8 (Latin-1): named on the command line,
#   listed in the chooser (a screenshot: replacement marks), chosen there,
#   read for the status box, and dropped; the path boxes show it;
# - drops as other programs send them: a comment line and "localhost" in the
#   list are taken; a file on another computer and an address with %00 are
#   refused with the game's own message boxes (screenshots), and nothing
#   reaches the error output;
# - a name of 5,000 characters typed into the chooser: its error box stays
#   on the screen (a screenshot);
# - with QT_SCALE_FACTOR=2 on an 800 × 600 screen the creation window, the
#   chooser, the battle window and the error box of a 5,000-character name
#   given on the command line keep their captions on the screen.
#
# Each game must end by itself with exit code 0 and nothing on its error
# output. Needs Xvfb, openbox, xdotool, xclip and ImageMagick's import
# and x11-utils (scripts/setup.sh installs them). Takes about a minute.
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
    local text=""
    click "$1" 200 190
    for _ in $(seq 10); do
        xdotool key ctrl+a ctrl+c
        sleep 0.3
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [[ -n "$text" ]] && break
    done
    echo "$text"
}

# Twice the centre of a window's frame (client area and the frame extents
# its window manager reports), as "x y".
frame_centre2() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                                                /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((2 * x - l + r + w)) $((2 * y - t + b + h))
}

# A window's frame must lie on the screen when it fits, and its caption (the
# frame's top-left corner) must be on it when it does not.
on_screen() {
    local x y w h l r t b sw sh fx fy fw fh
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                                                  /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r sw sh < <(xdotool getdisplaygeometry)
    fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
    echo "   $2: frame ${fw}x${fh} at ($fx, $fy) on a ${sw}x${sh} screen"
    ((fx >= 0 && fy >= 0)) || fail "$2: its caption is off the screen"
    ((fw > sw || fx + fw <= sw)) || fail "$2: it fits the screen's width but sticks out"
    ((fh > sh || fy + fh <= sh)) || fail "$2: it fits the screen's height but sticks out"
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

step "the message box's right-click menu is in Japanese"
click "$battle" 200 190 3
sleep 0.5
timeout 20 import -window root -crop 500x400+250+250 "$shots/24-battle-menu.png"
echo "   screenshot 24-battle-menu.png"
xdotool key Escape
sleep 0.3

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

step "the chooser opens centred on the creation window"
mkdir -p "$work/pictures/heroes"
cp "$work/pictures/sunset.bmp" "$work/pictures/heroes/hero.bmp"
start_game
creation=$(wait_window "戦士作成モード")
sleep 0.5
click "$creation" 100 66
chooser=$(wait_window "ファイル選択")
sleep 0.5
read -r cx cy < <(frame_centre2 "$creation")
read -r dx dy < <(frame_centre2 "$chooser")
echo "   frame centres: creation ($((cx / 2)), $((cy / 2))), chooser ($((dx / 2)), $((dy / 2)))"
(( ${cx} - ${dx} <= 1 && ${dx} - ${cx} <= 1 && ${cy} - ${dy} <= 1 && ${dy} - ${cy} <= 1 )) \
    || fail "the chooser is not centred on the creation window"
shot "$chooser" 22-chooser-centred

step "the folder list: typing a name finds the folder, Enter opens it"
xdotool key Tab         # from the drive list to the folder list
xdotool type --delay 80 her
xdotool key Return
sleep 0.3
xdotool key Tab space   # the file list: its first file
sleep 0.3
xdotool key alt+o
wait_gone "ファイル選択"
chosen=$(path_box_text "$creation" 0)
[[ "$chosen" == "$work/pictures/heroes/hero.bmp" ]] || fail "player 1 got '$chosen'"

step "a bare name typed with blanks around it is found in the folder shown"
click "$creation" 340 66
chooser=$(wait_window "ファイル選択")
sleep 0.5
click "$chooser" 168 281
xdotool key ctrl+a
xdotool type --delay 40 "  hero.bmp "
xdotool key alt+o
wait_gone "ファイル選択"
chosen=$(path_box_text "$creation" 1)
[[ "$chosen" == "$work/pictures/heroes/hero.bmp" ]] || fail "player 2 got '$chosen'"
click "$creation" 340 246       # its status box: the picture is found
wait_window "^ステータス$" >/dev/null
xdotool key Return
wait_gone "^ステータス$"
wmctrl -i -c "$creation"
ended_cleanly "$game_pid" "$game_log"

step "the chooser's file list from the keyboard: the first ↓ picks the first file"
start_game
creation=$(wait_window "戦士作成モード")
sleep 0.5
click "$creation" 100 66
chooser=$(wait_window "ファイル選択")
sleep 0.5
xdotool key Tab Tab     # from the drive list past the folder list
sleep 0.3
shot "$chooser" 27-chooser-file-list-focus
xdotool key Down
sleep 0.3
xdotool key alt+o
wait_gone "ファイル選択"
chosen=$(path_box_text "$creation" 0)
[[ "$chosen" == "$work/pictures/forest.bmp" ]] || fail "the first ↓ picked '$chosen', not the first file"

step "a name of 5,000 characters typed into the chooser: its error box stays on the screen"
long="/tmp/start-of-a-long-name-$(printf 'w%.0s' $(seq 5000))-its-end.bmp"
printf '%s' "$long" | xclip -selection clipboard -i
click "$creation" 340 66
chooser=$(wait_window "ファイル選択")
sleep 0.5
click "$chooser" 168 281
xdotool key ctrl+a ctrl+v
sleep 0.5
xdotool key alt+o
wait_gone "ファイル選択"
click "$creation" 340 246       # player 2's status box: no such file
box=$(wait_window "^エラー$")
sleep 0.5
on_screen "$box" "the error box"
shot "$box" 28-long-name-box
xdotool key Return
wait_gone "^エラー$"
wmctrl -i -c "$creation"
ended_cleanly "$game_pid" "$game_log"

step "a picture named in Latin-1: named on the command line, listed and chosen in the chooser, dropped"
odd="$work/pictures/odd"
latin1=$'f\xfcr\xff.bmp'
mkdir -p "$odd"
cp "$work/pictures/forest.bmp" "$odd/$latin1"
shown="$odd/f"$'\xef\xbf\xbd'"r"$'\xef\xbf\xbd'".bmp"   # one replacement mark a stray byte
start_game "odd/$latin1"
creation=$(wait_window "戦士作成モード")
sleep 1
if xdotool search --onlyvisible --name "^エラー$" >/dev/null 2>&1; then fail "the game refused its command line's picture"; fi
chosen=$(path_box_text "$creation" 0)
[[ "$chosen" == "$shown" ]] || fail "player 1's path box shows '$chosen'"
click "$creation" 340 66        # the chooser opens where that picture lies
chooser=$(wait_window "ファイル選択")
sleep 0.5
shot "$chooser" 29-chooser-latin1-name
click "$chooser" 40 137
xdotool key alt+o
wait_gone "ファイル選択"
chosen=$(path_box_text "$creation" 1)
[[ "$chosen" == "$shown" ]] || fail "player 2 got '$chosen' from the chooser"
click "$creation" 340 246       # its status box: the picture is read
status=$(wait_window "^ステータス$")
sleep 0.3
shot "$status" 30-status-latin1-name
xdotool key Return
wait_gone "^ステータス$"

step "drops as other programs send them"
# A comment line and "localhost": taken.
did=$(drag_onto "$creation" 100 150 --uri-list $'# sent by a file manager\r\nfile://localhost'"$work/pictures/sunset.bmp"$'\r\n')
[[ "$did" == copy ]] || fail "a list with a comment line and localhost was answered '$did'"
[[ "$(path_box_text "$creation" 0)" == "$work/pictures/sunset.bmp" ]] || fail "player 1 did not get the dropped picture"
# The Latin-1 name, escaped byte for byte.
escaped=$(python3 -c 'import os, sys, urllib.parse; print(urllib.parse.quote(os.fsencode(sys.argv[1])))' "$odd/$latin1")
did=$(drag_onto "$creation" 100 150 --uri-list "file://$escaped"$'\r\n')
[[ "$did" == copy ]] || fail "the Latin-1 name's drop was answered '$did'"
[[ "$(path_box_text "$creation" 0)" == "$shown" ]] || fail "player 1 did not get the dropped Latin-1 name"
# Another computer's file and a %00: refused, each with its message box.
for refused in "other-computer:file://otherhost$work/pictures/sunset.bmp" "nul:file://$work/pictures/sunset.bmp%00.png"; do
    # (The drag's source hears "copy" still: the refusal comes as the drop lands.)
    drag_onto "$creation" 100 150 --uri-list "${refused#*:}"$'\r\n' >/dev/null
    box=$(wait_window "^エラー$")
    sleep 0.3
    shot "$box" "31-drop-refused-${refused%%:*}"
    xdotool key Return
    wait_gone "^エラー$"
done
[[ "$(path_box_text "$creation" 0)" == "$shown" ]] || fail "a refused drop changed player 1's picture"
wmctrl -i -c "$creation"
ended_cleanly "$game_pid" "$game_log"

step "QT_SCALE_FACTOR=2 on an 800 × 600 screen: every window keeps its caption on the screen"
stop_session
start_session 800x600
export QT_SCALE_FACTOR=2
start_game sunset.bmp forest.bmp
creation=$(wait_window "戦士作成モード")
sleep 0.5
on_screen "$creation" "the creation window"
shot "$creation" 25-scaled-creation
click "$creation" 200 132       # 「１Ｐ画像選択」, at twice its place
chooser=$(wait_window "ファイル選択")
sleep 0.5
on_screen "$chooser" "the chooser"
xdotool key alt+c
wait_gone "ファイル選択"
click "$creation" 448 300       # 「対戦開始」
battle=$(wait_window "バトルモード")
sleep 0.5
on_screen "$battle" "the battle window"
shot "$battle" 26-scaled-battle
wmctrl -i -c "$battle"
ended_cleanly "$game_pid" "$game_log"
start_game "$long"              # the 5,000-character name from the command line
creation=$(wait_window "戦士作成モード")
box=$(wait_window "^エラー$")
sleep 0.5
on_screen "$box" "the error box"
shot "$box" 32-scaled-long-name-box
xdotool key Return
wait_gone "^エラー$"
wmctrl -i -c "$creation"
ended_cleanly "$game_pid" "$game_log"
unset QT_SCALE_FACTOR

echo "passed: screenshots in $shots"
