# Sourced by the end-to-end scripts: a virtual X display with a window
# manager, and helpers that drive the game's real windows with xdotool.
#
#   start_session WIDTHxHEIGHT    Xvfb + openbox; sets DISPLAY
#   wait_window TITLE [SECONDS]   id of a visible window whose title matches
#   wait_gone TITLE [SECONDS]     until no such window is visible (10 s)
#   click WINDOW X Y [BUTTON]     a click at (X, Y) of a window's client area
#   shot WINDOW NAME              screenshot with its frame into $shots/NAME.png
#   ended_cleanly PID LOG         the game ended by itself, code 0, LOG empty
#   fail MESSAGE                  says so and ends the run with status 1
#   start_sound_server            a private PulseAudio server whose default
#                                 sink "speakers" is a null sink; its own
#                                 runtime folder and home under $work
#   plain_bmp FILE R G B          writes an 8 x 8 picture of one colour
#   choose_listed_picture CREATION SLOT [DOWN]
#                                 picks a file for a player in the chooser:
#                                 the first one listed, or DOWN entries below
#   path_box_text WINDOW SLOT     the text of a player's path box on the
#                                 creation window, copied out with xclip
#   drag_onto WINDOW X Y WHAT...  drags from pw-drag-source (given WHAT, e.g.
#                                 --files PATH) onto (X, Y) of a window's
#                                 client area; prints what the drop did
#                                 ("copy", "ignore", ...)
#
# The caller sets $root (this source tree), $work (a scratch folder, removed
# at the end), $shots and $build.

# A game built with the sanitizers (-DPW_SANITIZE=ON) must end cleanly too:
# LeakSanitizer holds back libdbus's own leak at exit, and only that (see the
# file), without a word about it on the error output.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/leak-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

pids=()
cleanup() {
    # Last started, first stopped: the game before its display and server.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

start_session() {
    local screen=$1 n=90
    # A desktop session has its own runtime folder; without one Qt says so on
    # the error output, which the runs check stays empty.
    if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
        export XDG_RUNTIME_DIR="$work/runtime"
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    fi
    while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
}

stop_session() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    pids=()
    sleep 0.5
}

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

click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; sleep 0.4; }

# import can wait for ever on a window that goes away under it: bounded.
shot() { timeout 20 import -window "$1" -frame "$shots/$2.png"; echo "   screenshot $2.png"; }

ended_cleanly() {
    local pid=$1 log=$2 rc
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then fail "the game is still running"; fi
    wait "$pid" && rc=0 || rc=$?
    echo "   the game ended with exit code $rc"
    if [[ -s "$log" ]]; then echo "error output:" >&2; cat "$log" >&2; exit 1; fi
    [[ $rc -eq 0 ]] || exit 1
}

# Waits for the match in battle window $1 to end and the creation window
# whose caption ends in $2 to come back, taking screenshots of the battle
# window meanwhile: the last one before it closed is kept as $3.png. Prints
# the new creation window.
await_decision() {
    local battle=$1 caption=$2 name=$3 fresh=""
    for _ in $(seq 300); do
        fresh=$(xdotool search --onlyvisible --name "$caption\$" 2>/dev/null | head -1 || true)
        [[ -n "$fresh" ]] && break
        timeout 10 import -window "$battle" -frame "$work/last-battle.png" 2>/dev/null && cp "$work/last-battle.png" "$shots/$name.png"
        sleep 1
    done
    [[ -n "$fresh" ]] || fail "no fresh creation window after the match"
    echo "   screenshot $name.png (the last one before the window closed)" >&2
    echo "$fresh"
}

# The absolute position of a window's client area, as "x y".
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

# Drags files (pw-drag-source's arguments after the first three) from a
# source window onto window $1 at ($2, $3) and prints what the source says of
# the drop. The button is let go by the command in the array drop_release
# when it is set (one that runs "xdotool mouseup 1" itself, say under a
# measuring tool), else by xdotool.
drag_onto() {
    local target=$1 x=$2 y=$3 out source source_pid sx sy tx ty i
    shift 3
    out="$work/drag-$RANDOM.out"
    "$(find_drag_source)" "$@" >"$out" 2>/dev/null &
    source_pid=$!
    pids+=($source_pid)
    source=$(wait_window "^pw-drag-source$")
    sleep 0.3
    read -r sx sy < <(client_origin "$source")
    read -r tx ty < <(client_origin "$target")
    sx=$((sx + 60)) sy=$((sy + 40)) tx=$((tx + x)) ty=$((ty + y))
    xdotool mousemove "$sx" "$sy" mousedown 1
    sleep 0.2
    # In small steps, as a hand moves: the drag starts after a few pixels and
    # the target follows the pointer.
    for i in $(seq 1 12); do
        xdotool mousemove $((sx + (tx - sx) * i / 12)) $((sy + (ty - sy) * i / 12))
        sleep 0.1
    done
    # A little wiggle over the target, then time for it to answer before the
    # button is let go.
    xdotool mousemove $((tx + 2)) "$ty"
    sleep 0.3
    xdotool mousemove "$tx" "$ty"
    sleep 0.7
    if [[ -n "${drop_release+set}" ]]; then "${drop_release[@]}"; else xdotool mouseup 1; fi
    for _ in $(seq 50); do kill -0 "$source_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$source_pid" 2>/dev/null || true
    cat "$out"
}

# pw-drag-source: $PW_DRAG_SOURCE, or the one in the build folder, or in any
# build folder of this tree (an installed game has none beside it).
find_drag_source() {
    local candidate
    for candidate in "${PW_DRAG_SOURCE:-}" "$build/pw-drag-source" "$root"/build*/pw-drag-source; do
        if [[ -n "$candidate" && -x "$candidate" ]]; then
            echo "$candidate"
            return 0
        fi
    done
    echo "no pw-drag-source: build it (scripts/build.sh) or set PW_DRAG_SOURCE" >&2
    return 1
}

path_box_text() {
    local text=""
    click "$1" $((104 + 240 * $2)) 33
    for _ in $(seq 10); do
        xdotool key ctrl+a ctrl+c
        sleep 0.3
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [[ -n "$text" ]] && break
    done
    echo "$text"
}

start_sound_server() {
    export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME"
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    unset PULSE_SINK PULSE_SOURCE
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        -L "module-null-sink sink_name=speakers rate=44100 channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1" >"$work/pulseaudio.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || { echo "the sound server did not start:" >&2; cat "$work/pulseaudio.log" >&2; exit 1; }
    pactl set-default-sink speakers
}

plain_bmp() {
    python3 - "$@" <<'EOF'
import struct, sys
path, rgb = sys.argv[1], [int(v) for v in sys.argv[2:5]]
w = h = 8
row = bytes((rgb[2], rgb[1], rgb[0])) * w + b"\0" * ((w * 3 + 3) // 4 * 4 - w * 3)
data = row * h
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(path, "wb").write(header + info + data)
EOF
}

choose_listed_picture() {
    local creation=$1 slot=$2 down=${3:-0} chooser i
    click "$creation" $((100 + 240 * slot)) 66
    chooser=$(wait_window "ファイル選択")
    sleep 0.3
    click "$chooser" 40 137
    for ((i = 0; i < down; i++)); do xdotool key Down; sleep 0.3; done
    click "$chooser" 84 315
    wait_gone "ファイル選択"
}
