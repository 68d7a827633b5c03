#!/usr/bin/env bash
# Does the creation window keep answering while a big picture is read? On a
# virtual X display, for each picture of the table below, chosen in the
# chooser (「決定する」) and dropped on the window, pw-window-ping pings the
# creation window every 10 ms with _NET_WM_PING (as a desktop does to decide
# that a program is "not responding") and times the answers, and watches the
# player's preview for the picture to appear. Then it pastes 200 KB of text on
# one line into the battle log four times, pinging the battle window.
#
#   tools/e2e/window_ping.sh [build-folder] [pictures-folder]
#
# (defaults: build/ and $TMPDIR/pw-picture-bench, where the picture benchmark
# keeps its pictures.) The game measured is build-folder/picture-warriors, or
# $PW_GAME; the tools come from build-folder. Missing pictures are written
# first: by the picture benchmark (build-folder/picture_bench), and the
# 48-MP PNG and the 12-MP AVIF by ImageMagick from its WebP photos. Prints a
# table: the longest time a ping waited for its answer, and the time from
# 「決定する」 or the drop to the preview shown. Each game starts afresh, so
# nothing is read before. Takes a few minutes. PW_PING_ONLY=REGEX measures
# only the pictures whose names match, PW_PING_PASTE=0 leaves out the pastes,
# PW_PING_RUNS=N measures each N times (3) and prints the medians.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
pictures=${2:-${TMPDIR:-/tmp}/pw-picture-bench}
game=${PW_GAME:-$build/picture-warriors}
ping_tool="$build/pw-window-ping"
for tool in "$game" "$ping_tool" "$build/pw-drag-source"; do
    [[ -x "$tool" ]] || { echo "no $tool: build it first (scripts/build.sh)" >&2; exit 2; }
done
work=$(mktemp -d)
source "$root/tools/e2e/session.sh"

# name | file | picture benchmark row that writes it ("" = made here)
table=(
    "12-MP HEIC grid of 512 x 512 tiles|12mp-grid.heic|HEIC 12 MP grid of 512 x 512 tiles"
    "12-MP HEIC, one image|12mp.heic|HEIC 12 MP"
    "100-MP PNG|100mp.png|PNG 100 MP"
    "81-MP progressive JPEG|81mp-prog.jpg|JPEG 81 MP progressive 4:2:0"
    "24-MP WebP|24mp.webp|WebP 24 MP lossy"
    "48-MP PNG|48mp.png|"
    "24-MP TIFF|24mp.tif|TIFF 24 MP LZW strips"
    "12-MP AVIF|12mp.avif|"
    "200-MP JPEG|200mp.jpg|JPEG 200 MP baseline 4:2:0"
    "24-MP PNG|24mp.png|PNG 24 MP"
    "24-MP JPEG|24mp-420.jpg|JPEG 24 MP baseline 4:2:0"
)

mkdir -p "$pictures"
for row in "${table[@]}"; do
    IFS='|' read -r name file bench <<<"$row"
    [[ -e "$pictures/$file" ]] && continue
    if [[ -n "$bench" ]]; then
        [[ -x "$build/picture_bench" ]] || { echo "no $build/picture_bench to write $file" >&2; exit 2; }
        echo "writing $file ..."
        TMPDIR=$(dirname "$pictures") "$build/picture_bench" --benchmark_filter="^DeriveWarrior/$bench" \
            --benchmark_list_tests >/dev/null
    fi
done
[[ -e "$pictures/48mp.webp" ]] || TMPDIR=$(dirname "$pictures") "$build/picture_bench" \
    --benchmark_filter='^DeriveWarrior/WebP 48 MP lossy' --benchmark_list_tests >/dev/null
[[ -e "$pictures/48mp.png" ]] || { echo "writing 48mp.png ..."; convert "$pictures/48mp.webp" "$pictures/48mp.png"; }
[[ -e "$pictures/12mp.avif" ]] || { echo "writing 12mp.avif ..."; convert "$pictures/12mp.webp" -quality 80 "$pictures/12mp.avif"; }
for row in "${table[@]}"; do
    IFS='|' read -r name file bench <<<"$row"
    [[ -e "$pictures/$file" ]] || fail "could not write $pictures/$file"
done

start_session 1024x768
# The pointer rests away from the windows.
xdotool mousemove 1000 740

start_game() {
    game_log="$work/stderr-$RANDOM.log"
    (cd "$work" && exec "$game" "$@" 2>"$game_log") &
    game_pid=$!
    pids+=($game_pid)
}

# Closes the game's windows and waits for it to end (10 s at most): a game
# still reading a picture must not keep the next one waiting.
end_game() {
    local id
    for id in $(xdotool search --onlyvisible --name "るみなすてら" 2>/dev/null || true); do
        wmctrl -i -c "$id" 2>/dev/null || true
    done
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
}

# A pixel inside player 1's preview, near its top-left corner: left of the
# chooser, which opens centred on the window, and clear of the sign the
# display may show while it reads.
probe=(48 98)

measure_chosen() {
    local path=$1 creation chooser
    start_game
    creation=$(wait_window "戦士作成モード")
    sleep 1
    click "$creation" 100 66
    chooser=$(wait_window "ファイル選択")
    sleep 0.5
    click "$chooser" 168 281
    xdotool key ctrl+a
    xdotool type --delay 5 "$path"
    sleep 0.3
    "$ping_tool" "$creation" 30 "${probe[@]}" xdotool key alt+o
    end_game
}

measure_dropped() {
    local path=$1 creation
    start_game
    creation=$(wait_window "戦士作成モード")
    sleep 1
    # The drop lands while the creation window is pinged; the lines the drag
    # source prints are no measurement and pass unread.
    local drop_release=("$ping_tool" "$creation" 30 "${probe[@]}" xdotool mouseup 1)
    drag_onto "$creation" 100 160 --files "$path"
    xdotool mousemove 1000 740
    end_game
}

runs=${PW_PING_RUNS:-3}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# Measures a picture one way ($1: measure_chosen or measure_dropped) $runs
# times, each in a fresh game; prints "N ms | N ms", the medians of the
# longest ping wait and of the time to the preview ("never" when it never
# appeared).
cells() {
    local waits=() shown=() result i
    for ((i = 0; i < runs; i++)); do
        result=$("$1" "$2")
        waits+=("$(sed -n 's/.*longest_wait_ms=\([0-9-]*\).*/\1/p' <<<"$result")")
        shown+=("$(sed -n 's/.*probe_ms=\([0-9-]*\).*/\1/p' <<<"$result")")
    done
    local m
    m=$(median "${shown[@]}")
    [[ "$m" == "-1" ]] && m="never" || m="$m ms"
    echo "$(median "${waits[@]}") ms | $m"
}

echo "game: $game"
echo
echo "Medians of $runs runs."
echo
echo "| picture | chosen: longest ping wait | chosen: 「決定する」 to preview | dropped: longest ping wait | dropped: drop to preview |"
echo "|---|---:|---:|---:|---:|"
for row in "${table[@]}"; do
    IFS='|' read -r name file bench <<<"$row"
    [[ -z "${PW_PING_ONLY:-}" || "$name" =~ $PW_PING_ONLY ]] || continue
    echo "| $name | $(cells measure_chosen "$pictures/$file") | $(cells measure_dropped "$pictures/$file") |"
done

# Closing the window while a picture is read ends the game at once.
start_game "$pictures/100mp.png"
creation=$(wait_window "戦士作成モード")
sleep 0.5
started=$(date +%s%N)
wmctrl -i -c "$creation"
for _ in $(seq 200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.01; done
ended=$(( ($(date +%s%N) - started) / 1000000 ))
echo
echo "closing the creation window while the 100-MP PNG is read: the game ended after $ended ms"
ended_cleanly "$game_pid" "$game_log"

[[ "${PW_PING_PASTE:-1}" == 0 ]] && exit 0

# The battle log: four pastes of 200 KB on one line.
head -c 200000 /dev/zero | tr '\0' 'x' >"$work/paste.txt"
xclip -quiet -selection clipboard "$work/paste.txt" >/dev/null 2>&1 &
pids+=($!)
mkdir -p "$work/two"
plain_bmp "$work/two/a.bmp" 200 40 40
plain_bmp "$work/two/b.bmp" 40 40 200
start_game "$work/two/a.bmp" "$work/two/b.bmp"
creation=$(wait_window "戦士作成モード")
sleep 1
click "$creation" 224 150
battle=$(wait_window "バトルモード")
sleep 0.5
click "$battle" 200 190   # into the message box, at its end
xdotool key ctrl+End
echo
echo "| paste into the battle log (200 KB on one line) | longest ping wait |"
echo "|---|---:|"
for n in 1 2 3 4; do
    # No pixel to watch: until the window answers again.
    result=$("$ping_tool" "$battle" 60 -1 -1 xdotool key ctrl+v)
    echo "| paste $n | $(sed -n 's/.*longest_wait_ms=\([0-9-]*\).*/\1/p' <<<"$result") ms |"
done
end_game
