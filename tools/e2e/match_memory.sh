#!/usr/bin/env bash
# The game's resident memory over several matches of the real game, with
# the music playing to a private PulseAudio server's null sink:
#
#   tools/e2e/match_memory.sh [build-folder] [matches]     (defaults: build/, 8)
#
# Two pictures whose warriors end a match by knock-out within a few attacks
# keep each match under half a minute. After each match, once the fresh
# creation window stands, the game's VmRSS is printed; at the end the growth
# from match 1 to the last. The game must end cleanly (exit code 0, nothing
# on its error output, so a sanitizer build's leak report fails the run).
# Needs what tools/e2e/audio_check.sh needs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
matches=${2:-8}
game="$build/picture-warriors"
[[ -x "$game" ]] || { echo "no game at $game: build it first (scripts/build.sh)" >&2; exit 2; }

unset QT_QPA_PLATFORM  # the game needs the virtual display, whatever the caller set (./test.sh: offscreen)
work=$(mktemp -d)
shots=$work
source "$root/tools/e2e/session.sh"

start_sound_server

# Two plain colours whose warriors knock each other out within five attacks.
mkdir -p "$work/pictures"
plain_bmp "$work/pictures/a.bmp" 160 0 240
plain_bmp "$work/pictures/b.bmp" 240 160 80
start_session 1024x768
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status"; }

(cd "$work/pictures" && exec "$game" 2>"$work/stderr.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "戦士作成モード")
sleep 0.5
echo "at start: VmRSS $(rss_kib) KiB"
first=""
for match in $(seq "$matches"); do
    choose_listed_picture "$creation" 0
    choose_listed_picture "$creation" 1 1  # the second picture
    click "$creation" 224 150
    battle=$(wait_window "バトルモード")
    sleep 0.5
    click "$battle" 210 70
    wait_gone "バトルモード" 300
    creation=$(wait_window "戦士作成モード")
    sleep 1.5
    rss=$(rss_kib)
    [[ -n "$first" ]] || first=$rss
    echo "after match $match: VmRSS $rss KiB"
done
echo "growth from match 1 to match $matches: $(((rss - first) / 1024)) MiB ($((rss - first)) KiB)"
wmctrl -i -c "$creation"
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
rc=0
wait "$game_pid" || rc=$?
echo "the game ended with exit code $rc"
if [[ -s "$work/stderr.log" ]]; then echo "error output:" >&2; cat "$work/stderr.log" >&2; exit 1; fi
[[ $rc -eq 0 ]]
