#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory, CPU and wake-ups per second while playing, side by side in one run:
#   bench/playing/measure.sh BUILD_DIR [SECONDS]
# Each program plays for 3 s to settle (the player's SoundFont, the sound server's stream), then
# is sampled over SECONDS (default 20): CPU time (the scheduler's, /proc/PID/task/*/schedstat), context switches
# of all its threads (/proc/PID/task/*/status: each voluntary one is a sleep and a wake-up) and
# its resident memory at the end (VmRSS). Rows:
#   minimal     the minimal Qt 6 dialog (bench/startup), idle: the memory anchor
#   sorvanti    the desktop program playing vbr60.mp3 or tune60.mid in a loop (bench/playing)
#   mpv         mpv --no-video (Debian's mpv), the same MP3
#   audacious   audacious -H, where installed
#   fluidsynth  fluidsynth -i -a pulse (or -a file for the silent sink), the same MIDI, TimGM6mb
# Outputs: "silent" (the player's silent sink, mpv --ao=null, fluidsynth to /dev/null in real
# time is not possible, so its row is left out there) and "pulse" (a private PulseAudio server
# with a null sink; the player through its own sink on libpulse, its default where a server
# answers, and "pulse (SDL)" through SDL's PulseAudio driver).
set -u
build=$(cd "${1:?usage: measure.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
work=$(mktemp -d /tmp/sorvanti-playing.XXXXXX)
pulse_pid=
cleanup() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/bench/playing/bench_playing_media" "$work" || { echo "cannot make the media" >&2; exit 1; }
font=/usr/share/sounds/sf2/TimGM6mb.sf2

# CPU time in microseconds (the scheduler's nanosecond count of every thread, not the 10 ms
# ticks of /proc/PID/stat, which a player at a fraction of a per cent barely moves) and context
# switches of a process so far: "microseconds voluntary nonvoluntary".
sample() {
    cpu=$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%d", t / 1000}')
    switches=$(cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ {v += $2} /^nonvoluntary_ctxt_switches/ {n += $2}
             END {print v + 0, n + 0}')
    echo "$cpu $switches"
}

# measure NAME OUTPUT COMMAND...: runs the command, samples it, prints one table row.
measure() {
    name=$1
    output=$2
    shift 2
    "$@" >/dev/null 2>"$work/stderr" &
    pid=$!
    sleep 3
    if ! kill -0 "$pid" 2>/dev/null; then
        printf '| %s | %s | did not run: %s |\n' "$name" "$output" "$(head -c 200 "$work/stderr")"
        return
    fi
    # The player says on standard error when it could not take the output it was given.
    if grep -q 'playing silently' "$work/stderr"; then
        printf '| %s | %s | not on its output: %s |\n' "$name" "$output" "$(grep 'playing silently' "$work/stderr" | head -c 200)"
    fi
    set -- $(sample "$pid")
    before_cpu=$1 before_vol=$2 before_inv=$3
    sleep "$seconds"
    set -- $(sample "$pid")
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v name="$name" -v output="$output" -v cpu=$(($1 - before_cpu)) -v vol=$(($2 - before_vol)) \
        -v inv=$(($3 - before_inv)) -v rss="$rss" -v s="$seconds" 'BEGIN {
        printf "| %s | %s | %.1f MiB | %.2f %% | %.1f/s | %.1f/s |\n",
               name, output, rss / 1024, 100 * cpu / 1000000 / s, vol / s, inv / s }'
}

header() {
    echo "| program | output | resident memory | CPU of a core | voluntary switches (wake-ups) | involuntary switches |"
    echo "|---|---|---|---|---|---|"
}

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SORVANTI_BENCH_IDLE_MS=86400000 # the probe keeps the programs running; killed here

header
measure "minimal Qt dialog (idle)" - "$build/bench/startup/bench_startup_minimal"
for song in vbr60.mp3 tune60.mid; do
    SORVANTI_AUDIO_SINK=silent SORVANTI_BENCH_SONG="$work/$song" \
        measure "sorvanti $song" silent "$build/bench/playing/bench_playing_sorvanti"
done
if command -v mpv >/dev/null; then
    measure "mpv vbr60.mp3" silent mpv --no-config --no-video --ao=null --loop-file=inf "$work/vbr60.mp3"
fi

# A private PulseAudio server with a null sink.
mkdir -p "$work/pulse"
export XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse" \
    PULSE_SERVER="unix:$work/pulse/native" PULSE_COOKIE="$work/pulse/cookie"
HOME="$work/pulse" XDG_CONFIG_HOME="$work/pulse/config" PULSE_STATE_PATH="$work/pulse/state" \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --log-level=error \
    --load="module-null-sink sink_name=bench" --load=module-native-protocol-unix \
    >/dev/null 2>&1 &
pulse_pid=$!
# Until it answers: a socket alone is not yet a server that takes streams.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -S "$work/pulse/native" ] && pactl info >/dev/null 2>&1 && break
    sleep 0.5
done
for song in vbr60.mp3 tune60.mid; do
    SORVANTI_AUDIO_SINK=pulse SORVANTI_BENCH_SONG="$work/$song" \
        measure "sorvanti $song" pulse "$build/bench/playing/bench_playing_sorvanti"
    SDL_AUDIODRIVER=pulseaudio SORVANTI_AUDIO_SINK=sdl SORVANTI_BENCH_SONG="$work/$song" \
        measure "sorvanti $song" "pulse (SDL)" "$build/bench/playing/bench_playing_sorvanti"
done
if command -v mpv >/dev/null; then
    measure "mpv vbr60.mp3" pulse mpv --no-config --no-video --ao=pulse --loop-file=inf "$work/vbr60.mp3"
fi
if command -v audacious >/dev/null; then
    measure "audacious vbr60.mp3" pulse audacious -H "$work/vbr60.mp3"
fi
if command -v fluidsynth >/dev/null; then
    measure "fluidsynth tune60.mid" pulse fluidsynth -i -q -a pulseaudio -g 0.5 "$font" "$work/tune60.mid"
    # Through SDL's PulseAudio driver, as the player goes, with SDL's period for 44.1 kHz (1024).
    SDL_AUDIODRIVER=pulseaudio measure "fluidsynth -a sdl2 tune60.mid" pulse \
        fluidsynth -i -q -a sdl2 -g 0.5 "$font" "$work/tune60.mid"
fi
