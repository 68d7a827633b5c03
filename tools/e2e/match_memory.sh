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
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=speakers rate=44100 channels=2" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$work/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "the sound server did not start" >&2; exit 1; }

python3 - "$work/pictures" <<'EOF'
import os, struct, sys
# Two plain colours whose warriors knock each other out within five attacks.
os.makedirs(sys.argv[1])
def bmp(name, rgb):
    w = h = 8
    row = bytes((rgb[2], rgb[1], rgb[0])) * w + b"\0" * ((w * 3 + 3) // 4 * 4 - w * 3)
    data = row * h
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(os.path.join(sys.argv[1], name), "wb").write(header + info + data)
bmp("a.bmp", (160, 0, 240))
bmp("b.bmp", (240, 160, 80))
EOF
n=90
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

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
    local title=$1 timeout=${2:-10}
    for _ in $(seq $((timeout * 10))); do
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "window '$title' did not close" >&2
    return 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status"; }

(cd "$work/pictures" && exec "$game" 2>"$work/stderr.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "戦士作成モード")
sleep 0.5
echo "at start: VmRSS $(rss_kib) KiB"
first=""
for match in $(seq "$matches"); do
    for x in 100 340; do
        click "$creation" "$x" 66
        chooser=$(wait_window "ファイル選択")
        sleep 0.3
        click "$chooser" 40 137
        [[ $x == 340 ]] && { xdotool key Down; sleep 0.3; }
        click "$chooser" 84 315
        wait_gone "ファイル選択"
    done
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
