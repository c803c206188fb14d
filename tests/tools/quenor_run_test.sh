#!/usr/bin/env bash
# Runs the program end to end the way a player's first two starts go, under a virtual display when none
# is given: the first run creates "Config.ini" (logging off after start-up, as the file's absence asks);
# the file is then edited to turn logging on and a second run must read it, log the milestones of the
# three start-up stages in their order, end by itself after the frames asked for, keep the edited value
# when it saves the file at shutdown, and leave no sanitizer report.
# Usage: quenor_run_test.sh PATH-TO-QUENOR [LSAN-SUPPRESSIONS]
set -euo pipefail
program=$1
suppressions=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

export VORK_USER_DIR=$work/user
export VORK_HEADLESS=1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
if [ -n "$suppressions" ] && [ -z "${LSAN_OPTIONS:-}" ]; then
    export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
fi
unset VORK_DATA_DIR  # the packages sit beside the program

source "$(dirname "$0")/gl_preload.sh"

config=$VORK_USER_DIR/Halvane/Ferrowyn/Config/Config.ini
log=$VORK_USER_DIR/Halvane/Ferrowyn/Logs/Log.txt
frames=120
# A run that hangs is a failure too. The program needs well under a second on a software renderer, but
# under the sanitizers, beside the rest of the suite on a busy machine, a run has taken close to a minute.
limit_seconds=120

run() {
    local name=$1
    local status=0
    if [ -n "${DISPLAY:-}" ]; then
        timeout "$limit_seconds" "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$work/$name.out" 2>&1 || status=$?
    else
        timeout "$limit_seconds" xvfb-run -a -s "-screen 0 1024x768x24" "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$work/$name.out" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        fail "$name run ended with status $status"
        sed 's/^/    /' "$work/$name.out" | tail -40 >&2
    fi
    if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)" "$work/$name.out"; then
        fail "$name run: sanitizer report"
        grep -E -A12 "ERROR: |runtime error:" "$work/$name.out" | head -60 >&2
    fi
}

# ---- First run: the configuration file is written with the current values.
run first
if [ ! -f "$config" ]; then
    fail "the first run wrote no $config"
else
    grep -q $'^DoLogging: false\r$' "$config" || fail "Config.ini holds no 'DoLogging: false' line ending in CR LF"
    grep -q $'^\\[Video\\]\r$' "$config" || fail "Config.ini holds no [Video] section"
fi
[ -f "$log" ] || fail "the first run wrote no $log"
# Logging stops once the file (which does not ask for it) was read.
if [ -f "$log" ] && grep -q "Running command line arguments (second pass)" "$log"; then
    fail "the first run logged after start-up although Config.ini turned logging off"
fi

# ---- Second run: logging turned on in the file; the file must be read and kept.
if [ -f "$config" ]; then
    # The second run also starts in the console, so the console and the overlays draw in the real program.
    sed -i 's/^DoLogging: false/DoLogging: true/; s/^ShowFPS: false/ShowFPS: true/; s/^StartInConsole: false/StartInConsole: true/' "$config"
fi
run second
if [ -f "$config" ]; then
    grep -q $'^DoLogging: true\r$' "$config" || fail "the edited 'DoLogging: true' did not survive the second run"
    grep -q $'^ShowFPS: true\r$' "$config" || fail "the edited 'ShowFPS: true' did not survive the second run"
fi

# The milestones of the three stages, in this order (other lines may come between them).
milestones=(
    "preinit"
    "addStreamSources"
    "#### Show splash screen!!! (This needs to happen as soon as possible!)"
    "#### Load version info."
    "Ferrowyn (0.01.1096) ZLTM Game Engine (1.12.3470)"
    "Lib config:"
    "VORK Math:  _ZLTM _FINALRELEASE _PLAT_MAC"
    "VORK Game:  _ZLTM _FINALRELEASE _PLAT_MAC"
    "Loading config vars from file..."
    "Initializing localization... (CRITICAL)"
    "Load table of contents..."
    "Set default path..."
    "Registering console command callbacks..."
    "Running command line arguments (first pass)..."
    "Get and parse screen modes..."
    "Initializing localization... (NON-CRITICAL)"
    "Set default path..."
    "init"
    "Set current screen res..."
    "Date and time logging..."
    "Setting up windows..."
    "setupWindowClass"
    "setupWindow"
    "Default RNG seeding"
    "Initializing frame time array"
    "Initializing step num array"
    "initSubSystems"
    " -- Init renderer"
    "Presenting a blank scene"
    " -- Init audio"
    "Initialize console..."
    "Load console memory..."
    "postinit"
    "####"
    "#### Initialization took "
    "####"
    "Running command line arguments (second pass)..."
    "#### Startup throttling threshold reached."
    "QuitAfterFrames: $frames frames run, quitting"
    "Exiting"
)
if [ -f "$log" ]; then
    # Each log line is "%010.4f: text\r\n"; compare the texts.
    mapfile -t lines < <(sed -E 's/\r$//; s/^[0-9]{5}\.[0-9]{4}: //' "$log")
    next=0
    for line in "${lines[@]}"; do
        [ "$next" -lt "${#milestones[@]}" ] || break
        wanted=${milestones[$next]}
        case "$wanted" in
            "####" | "init" | "preinit" | "postinit" | "setupWindow" | "Set default path...")
                [ "$line" = "$wanted" ] && next=$((next + 1)) ;;
            *)
                [ "${line#"$wanted"}" != "$line" ] && next=$((next + 1)) ;;
        esac
    done
    if [ "$next" -lt "${#milestones[@]}" ]; then
        fail "Log.txt lacks, or has out of order, the milestone '${milestones[$next]}'"
        tr -d '\r' <"$log" | head -150 | sed 's/^/    /' >&2
    fi
    grep -qE "^[0-9]{5}\.[0-9]{4}: preinit"$'\r$' "$log" || fail "log lines are not stamped '%010.4f: ' and ended with CR LF"
    if grep -q "The renderer could not start" "$log"; then
        fail "the renderer did not start under the test display"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "1 passed, 0 failed"
