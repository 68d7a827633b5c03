#!/usr/bin/env bash
# What the speakers get while the real game plays a match, checked end to end:
#
#   tools/e2e/audio_check.sh [--short] [build-folder]      (default: build/)
#
# (AUDIO_CHECK_KEEP=FOLDER keeps the recording, the marks and the events.)
#
# A private PulseAudio server with a null sink stands for the speakers (its
# own runtime folder and home, so no desktop's server is touched; ALSA's
# default device reaches it too, through libasound2-plugins). parec records
# the sink's monitor in real time and pactl subscribe logs the server's
# stream events. The game runs under Xvfb and openbox, driven by xdotool:
# both players pick the same picture, a warrior that always fights all 20
# turns, and the battle's start button is pressed. The full run waits for
# the decision and the window closing 5 s later (about 2.5 minutes, so that
# the 91 s music loops once); --short closes the battle window by its frame
# 10 s after the start (about 25 s in all).
#
# Then tools/e2e/audio_analysis.cpp checks the recording: silence before the
# start button, the music from the press on, the desktop's bell at every
# beep stream (matched against the bell itself, played once at the start to
# calibrate), no silence of 1.5 s or more while the music plays (the loop
# included), and silence within a second of the battle window closing. It
# prints the measured figures; the exit status is 0 when every check holds.
# Needs Xvfb, openbox, xdotool, wmctrl, pulseaudio, pulseaudio-utils and g++
# (scripts/setup.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
mode=full
if [[ "${1:-}" == "--short" ]]; then mode=short; shift; fi
build=$(cd "${1:-$root/build}" && pwd)
game="$build/picture-warriors"
[[ -x "$game" ]] || { echo "no game at $game: build it first (scripts/build.sh)" >&2; exit 2; }
for tool in Xvfb openbox xdotool wmctrl pulseaudio pactl parec pacat paplay g++ stdbuf python3; do
    command -v "$tool" >/dev/null || { echo "audio check skipped: $tool is missing (scripts/setup.sh installs it)"; exit 0; }
done
bell=/usr/share/sounds/freedesktop/stereo/bell.oga
[[ -f "$bell" ]] || { echo "audio check skipped: no sound theme bell at $bell (scripts/setup.sh installs it)"; exit 0; }

unset QT_QPA_PLATFORM  # the game needs the virtual display, whatever the caller set (./test.sh: offscreen)
work=$(mktemp -d)
shots=$work
source "$root/tools/e2e/session.sh"
now() { date +%s.%N; }
mark() { echo "$1 $(now)" >>"$work/marks"; }

step "a private sound server with a null sink"
start_sound_server

g++ -std=c++17 -O2 -o "$work/analyse" "$root/tools/e2e/audio_analysis.cpp"

step "record the speakers and the server's stream events"
# A stream of digital silence keeps the sink running, so its monitor delivers
# sound from the first moment on (an idle null sink gives the recorder
# nothing until a stream plays).
pacat -d speakers --format=s16le --rate=44100 --channels=2 </dev/zero 2>/dev/null &
pids+=($!)
sleep 0.5
stdbuf -oL pactl subscribe 2>/dev/null | while IFS= read -r line; do echo "$(now) $line"; done >"$work/events.log" &
pids+=($!)
mark record
parec -d speakers.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=100 >"$work/speakers.raw" 2>/dev/null &
pids+=($!)
recorder=$!
# The calibration needs the recording running: wait for half a second of it.
for _ in $(seq 100); do
    (($(stat -c %s "$work/speakers.raw") >= 88200)) && break
    sleep 0.1
done
sleep 0.3
mark calibrate
paplay -d speakers "$bell"  # the bell itself, to know it again in the mix
sleep 1.5

step "the game on a virtual display"
# One plain colour: both players get the same sturdy warrior, and matches
# between two of them always go the full 20 turns.
mkdir -p "$work/pictures"
plain_bmp "$work/pictures/warrior.bmp" 80 240 160
start_session 1024x768

(cd "$work/pictures" && exec "$game" 2>"$work/game-stderr.log") &
game_pid=$!
pids+=($game_pid)
creation=$(wait_window "戦士作成モード")
sleep 0.5
choose_listed_picture "$creation" 0
choose_listed_picture "$creation" 1
click "$creation" 224 150
battle=$(wait_window "バトルモード")
sleep 2  # the battle window stands; no music yet

# The game's processor time so far, in clock ticks (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }

step "press the battle's start button"
mark press
cpu_at_press=$(cpu_ticks)
xdotool mousemove --window "$battle" 210 70 click 1
if [[ $mode == short ]]; then
    sleep 10
    step "close the battle window by its frame"
    mark close
    cpu_at_close=$(cpu_ticks)
    wmctrl -i -c "$battle"
    wait_gone "バトルモード"
else
    step "wait for the decision and the window closing 5 s later"
    wait_gone "バトルモード" 400
    mark close
    cpu_at_close=$(cpu_ticks)
    fresh=$(wait_window "戦士作成モード")
fi
sleep 2.5  # the music must have gone silent by now
if [[ $mode != short ]]; then wmctrl -i -c "$fresh"; fi
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
rc=0
wait "$game_pid" || rc=$?
kill "$recorder"
sleep 0.3
echo "   the game ended with exit code $rc"
if [[ -s "$work/game-stderr.log" ]]; then echo "game's error output:" >&2; cat "$work/game-stderr.log" >&2; exit 1; fi
[[ $rc -eq 0 ]] || exit 1

python3 - "$work/marks" "$cpu_at_press" "$cpu_at_close" "$(getconf CLK_TCK)" <<'EOF'
import sys
marks = dict(line.split() for line in open(sys.argv[1]))
seconds = float(marks["close"]) - float(marks["press"])
ticks = int(sys.argv[3]) - int(sys.argv[2])
print(f"   the game used {100 * ticks / int(sys.argv[4]) / seconds:.1f} % of a core during the fight ({seconds:.1f} s)")
EOF

step "what the speakers got"
if [[ -n "${AUDIO_CHECK_KEEP:-}" ]]; then  # keep the recording and the logs for a closer look
    mkdir -p "$AUDIO_CHECK_KEEP" && cp "$work"/{speakers.raw,marks,events.log} "$AUDIO_CHECK_KEEP"/
fi
"$work/analyse" "$mode" "$work/speakers.raw" "$work/marks" "$work/events.log"
