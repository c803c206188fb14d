#!/usr/bin/env bash
# Starts the real program against hostile and careless user folders and data folders, one fresh user folder
# per case: FIFOs, folders and damaged files where the player's files belong, a missing engine or version
# package, damaged campaign data, a renderer that cannot start (no display, a video driver SDL does not have
# or that does not start, a display without OpenGL or refusing it), a user folder that cannot be written or
# is read-only, values no renderer, scroll or music thread can use, a second running copy (also after the
# user folder was removed under the first, then beside another user's sockets on the lock socket's name),
# something else where the single-copy lock belongs, one of its two locks out of reach (a sandbox without
# abstract socket names, a lock file or lock socket of another user, also in a sandbox without the kernel's
# table of sockets), quit signals (also to a program started with some of them ignored), and a closed terminal (the program in the foreground of an interactive
# shell in a pseudo-terminal). Each case checks the exit status, the one-line reason on standard
# error, and the player's files byte for byte afterwards (or their ".damaged" copies).
# Usage: quenor_hostile_test.sh PATH-TO-QUENOR LSAN-SUPPRESSIONS NAME-HOLDER NAME-REFUSAL-LIBRARY [CASE...]
#   NAME-HOLDER            tests/support/InstanceNameHolder.cpp, built (also the sandbox without the
#                          kernel's table of sockets)
#   NAME-REFUSAL-LIBRARY   tests/support/AbstractNameRefusal.cpp, built
#   CASE                   the cases to run (the names after "case_"), all of them when none is given
set -uo pipefail
program=$1
suppressions=${2:-}
name_holder=${3:-}
name_refusal_library=${4:-}
selected_cases=("${@:5}")

# Signals must reach the program itself, not a wrapper: one virtual display for the whole script, its own
# even under a display of the caller's. An X server that resets whenever its last client leaves refuses
# the connections made while it resets, and a program starting then runs on SDL's offscreen video with no
# window at all: the server here never resets.
if [ -z "${VORK_HOSTILE_DISPLAY:-}" ]; then
    VORK_HOSTILE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
    # A case, or a program it left running, still there when the script ends is ended here, by its own
    # process id.
    local pid
    for pid in "${!running_cases[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    if [ -f "$work/started" ]; then
        while read -r pid; do kill -KILL "$pid" 2>/dev/null; done <"$work/started"
    fi
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
declare -A running_cases=()
trap cleanup EXIT
failures=0
cases=0

fail() {
    echo "FAIL: [$name] $*" >&2
    failures=$((failures + 1))
}

export VORK_HEADLESS=1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
if [ -n "$suppressions" ] && [ -z "${LSAN_OPTIONS:-}" ]; then
    export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
fi
unset VORK_DATA_DIR
source "$(dirname "$0")/gl_preload.sh"
# A user without rights to the case's files, for the cases that need the player to be someone else than
# root where the script runs as root.
other_user=65534
# What the cases check happens in the start and the shutdown (the files read, set aside and written back,
# the reasons given); a few frames between them draw the first screen with what the case gave.
frames=3
# A program this script starts in the background gets SIGINT ignored (as every background job of a script
# does), and keeps it so: the cases that send SIGINT start it as from a terminal, with SIGINT's default.
from_a_terminal=(env --default-signal=INT)
# Every case ends well within this: a run that reaches it hung (a FIFO opened for reading blocks for ever).
limit_seconds=90
# Each case has a user folder of its own: two run at once.
parallel=2

# Sets the paths of one case: its own user folder and the product's folders in it.
begin_case() {
    name=$1
    user=$work/$name/user
    product=$user/Halvane/Ferrowyn
    config=$product/Config/Config.ini
    bindings=$product/Config/ControlBindings.bnd
    log=$product/Logs/Log.txt
    save_folder=$product/Saves/temp/slot1
    mkdir -p "$product/Config" "$product/Logs" "$save_folder"
    out=$work/$name/stdout
    err=$work/$name/stderr
    started=()
    # Who plays, and with what program: the script's user unless the case says otherwise.
    as_player=()
    player_program=$program
}

# A file or folder that as root would not stop root: as root, the case's copies run as a user without rights
# to the case's files, with read access to what they must read, the program where that user may run it,
# and a display key of their own (each case runs in a shell of its own).
play_as_other_user_when_root() {
    [ "$(id -u)" -eq 0 ] || return 0
    as_player=(setpriv "--reuid=$other_user" "--regid=$other_user" --clear-groups)
    chmod a+x "$work"
    chmod a+rx "$work/$name" "$user" "$user/Halvane"
    if ! "${as_player[@]}" test -x "$program"; then
        # The program where that user may run it, beside its packages, as the game looks for them.
        data_folder_with "$(basename "$program")" Engine.npk Quenor.npk QuenorVersion.npk
        chmod a+rx "$work/$name/data"
        player_program=$work/$name/data/$(basename "$program")
    fi
    if [ -n "${XAUTHORITY:-}" ]; then
        cp "$XAUTHORITY" "$work/$name/display-key"
        chmod a+r "$work/$name/display-key"
        export XAUTHORITY=$work/$name/display-key
    fi
}

# Runs the program for this case; the status goes to $status.
run_program() {
    status=0
    VORK_USER_DIR=$user timeout "$limit_seconds" "${as_player[@]}" "${preload[@]}" "$player_program" QuitAfterFrames "$frames" >"$out" 2>"$err" || status=$?
    check_sanitizers
}

# The same with the case's own data folder in place of the packages beside the program.
run_program_with_data_folder() {
    status=0
    VORK_DATA_DIR=$work/$name/data VORK_USER_DIR=$user timeout "$limit_seconds" "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$out" 2>"$err" || status=$?
    check_sanitizers
}

# The case's data folder with the given packages of the program in it: hard links where the two folders
# share a file system (the program only reads its packages), else copies.
data_folder_with() {
    local package
    mkdir -p "$work/$name/data"
    for package in "$@"; do
        ln "$(dirname "$program")/$package" "$work/$name/data/" 2>/dev/null || cp "$(dirname "$program")/$package" "$work/$name/data/"
    done
}

# Notes a program started in the background, for the case and for the script's end.
remember_started() {
    started+=("$1")
    echo "$1" >>"$work/started"
}

# Starts the program for this case in the background, running until it is ended (output to the two files
# given; a third argument is a prefix in place of the usual preload); its process id goes to $first.
start_running() {
    local launch=("${preload[@]}")
    [ $# -gt 2 ] && launch=("${@:3}")
    VORK_USER_DIR=$user "${as_player[@]}" "${launch[@]}" "$player_program" QuitAfterFrames 100000000 >"$1" 2>"$2" &
    first=$!
    remember_started "$first"
}

# Waits until the running program has finished its start (or has ended), as its lines in the given file
# ("Log.txt" when none is given) tell; whether it finished it.
wait_for_start() {
    local lines=${1:-$log}
    for _ in $(seq 1 600); do
        grep -q "Running command line arguments (second pass)" "$lines" 2>/dev/null && return 0
        kill -0 "$first" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Sends the signal (TERM, INT) to the running program and gives it that many tenths of a second to end;
# its exit status goes to $status.
end_with_signal() {
    local signal=$1 tenths=$2
    kill "-$signal" "$first"
    status=0
    for _ in $(seq 1 "$tenths"); do
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$first" 2>/dev/null; then
        fail "SIG$signal did not end the running program within $((tenths / 10)) seconds"
        kill -KILL "$first"
    fi
    wait "$first" || status=$?
    started=()
}

# Whether the process runs: it exists and has not ended (an ended child whose parent is gone may wait as a
# zombie for a reaper that never comes).
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ "$state" != Z* ]]
}

check_sanitizers() {
    if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)" "$err" "$out"; then
        fail "sanitizer report"
        grep -hE -A12 "ERROR: |runtime error:" "$err" "$out" | head -40 >&2
    fi
}

expect_status() {
    local wanted=$1
    if [ "$wanted" = nonzero ]; then
        if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then fail "exit status $status, wanted a failure (not 0, not a hang)"; fi
    elif [ "$status" -ne "$wanted" ]; then
        fail "exit status $status, wanted $wanted"
        tail -20 "$err" | sed 's/^/    /' >&2
    fi
}

# One line of standard error holds every given text.
expect_reason() { expect_line_in "$err" "$@"; }

# One line of the file given first holds every text given after it.
expect_line_in() {
    local file=$1 line
    shift
    while IFS= read -r line; do
        local all=1
        for text in "$@"; do
            [[ "$line" == *"$text"* ]] || all=0
        done
        [ "$all" -eq 1 ] && return 0
    done <"$file"
    fail "no line of $(basename "$file") holds: $*"
    sed 's/^/    /' "$file" | head -20 >&2
}

expect_same_bytes() {
    cmp -s "$1" "$2" || fail "$2 is not byte for byte $1"
}

# ---- A FIFO where "Config.ini", or "ControlBindings.bnd", belongs: no hang; it is set aside and a regular
# ---- file takes its place.
# Puts a FIFO at the path given, runs the program and checks that.
expect_fifo_set_aside() {
    local file=$1 base
    base=$(basename "$1")
    mkfifo "$file"
    run_program
    expect_status 0
    expect_reason "$base" "not a regular file"
    [ -p "$file.damaged" ] || fail "the FIFO was not kept as $base.damaged"
    [ -f "$file" ] && [ ! -p "$file" ] || fail "no regular $base was written"
}

case_fifo_config() { expect_fifo_set_aside "$config"; }

case_fifo_bindings() { expect_fifo_set_aside "$bindings"; }

# ---- A FIFO, then a folder, where a save belongs: not listed, not read, left alone.
case_fifo_save() {
    mkfifo "$save_folder/packages.nsd"
    run_program
    expect_status 0
    [ -p "$save_folder/packages.nsd" ] || fail "the FIFO in the save folder was replaced"
}

case_folder_save() {
    mkdir -p "$save_folder/packages.nsd/inside"
    run_program
    expect_status 0
    [ -d "$save_folder/packages.nsd/inside" ] || fail "the folder named like a save was touched"
}

# ---- No engine package: the start stops with the file and the folder named, and writes nothing.
case_no_engine_package() {
    data_folder_with
    run_program_with_data_folder
    expect_status nonzero
    expect_reason "Engine.npk" "$work/$name/data" "cannot start"
    [ -e "$config" ] && fail "Config.ini was written by a start that stopped"
}

# ---- The engine package but not the game's: the start stops too, naming the game's package.
case_no_game_package() {
    data_folder_with Engine.npk
    run_program_with_data_folder
    expect_status nonzero
    expect_reason "Quenor.npk" "$work/$name/data" "cannot start"
    [ -e "$config" ] && fail "Config.ini was written by a start that stopped"
}

# ---- The game's packages but not its version package: every save would be stamped with version 0 (and
# ---- later taken for one too old to continue), so the start stops, naming it, and writes nothing.
case_no_version_package() {
    data_folder_with Engine.npk Quenor.npk
    run_program_with_data_folder
    expect_status nonzero
    expect_reason "QuenorVersion.npk" "$work/$name/data" "cannot start"
    [ -e "$config" ] && fail "Config.ini was written by a start that stopped"
}

# ---- An engine package that is a FIFO: refused without blocking.
case_fifo_engine_package() {
    data_folder_with
    mkfifo "$work/$name/data/Engine.npk"
    run_program_with_data_folder
    expect_status nonzero
    expect_reason "Engine.npk" "cannot start"
}

# ---- A start where nothing can be shown fails, says why where the player reads it (standard error; the
# ---- box, which goes to the log in a headless run) and in the log, and writes none of the player's
# ---- files: it tried their video settings (and no others), and Config.ini stays byte for byte as it was.
# Runs the program with the environment given (env's arguments) and a windowed 1100 by 600 game in
# Config.ini, and checks that the start failed, saying every text given after "--", and left Config.ini.
expect_start_without_video() {
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    printf 'DoLogging: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 1100\r\nHeightWindowed: 600\r\n' >"$config"
    cp "$config" "$work/$name/config.before"
    status=0
    env "${environment[@]}" VORK_USER_DIR=$user timeout "$limit_seconds" "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$out" 2>"$err" || status=$?
    check_sanitizers
    expect_status nonzero
    expect_reason "Error: The renderer could not start" "$@" "the game cannot start"
    expect_line_in "$log" "$@"
    expect_same_bytes "$work/$name/config.before" "$config"
    grep -q "OpenGL\\|graphics driver" "$err" && fail "the graphics driver was blamed: $(grep "OpenGL\\|graphics driver" "$err" | head -2)"
    grep -q "graphics driver" "$log" && fail "the log blames the graphics driver"
}

# ---- An X display that is not there, asked for by name (SDL would otherwise fall back to a video that
# ---- shows nothing), and one named in a list with such a video after it.
case_no_renderer() {
    expect_start_without_video SDL_VIDEODRIVER=x11 DISPLAY=:98765 -- 'no display could be reached (DISPLAY is ":98765")'
    expect_start_without_video SDL_VIDEODRIVER=x11,offscreen DISPLAY=:98765 -- 'no display could be reached (DISPLAY is ":98765")'
}

# ---- No display to be reached, no video driver named: SDL's fallback that shows nothing is no renderer,
# ---- and the start fails rather than run unseen to a success; nor is SDL's dummy video, named.
case_no_display() {
    expect_start_without_video -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:98765 -- 'no display could be reached (DISPLAY is ":98765")'
    expect_start_without_video SDL_VIDEODRIVER=dummy -- "no display could be reached" 'SDL_VIDEODRIVER asks for SDL'"'"'s "dummy" video, which shows nothing'
}

# ---- A video driver SDL does not have, named in SDL_VIDEODRIVER.
case_no_such_video_driver() {
    expect_start_without_video SDL_VIDEODRIVER=vork-no-such-video -- 'the video driver named in SDL_VIDEODRIVER ("vork-no-such-video") is not available'
}

# ---- Video drivers SDL has, named in SDL_VIDEODRIVER, that do not start beside a display that answers:
# ---- named as the cause, not a display that could not be reached; and x11 asked for where only a Wayland
# ---- display is named.
case_named_video_driver_does_not_start() {
    expect_start_without_video SDL_VIDEODRIVER=wayland -- 'the video driver named in SDL_VIDEODRIVER ("wayland") could not start (DISPLAY is "'"$DISPLAY"'")'
    expect_start_without_video SDL_VIDEODRIVER=KMSDRM -- 'the video driver named in SDL_VIDEODRIVER ("KMSDRM") could not start'
    expect_start_without_video -u DISPLAY SDL_VIDEODRIVER=x11 WAYLAND_DISPLAY=wayland-vork-none -- \
        'the video driver named in SDL_VIDEODRIVER ("x11") could not start (WAYLAND_DISPLAY is "wayland-vork-none")'
}

# ---- A display that offers no OpenGL (an X server without GLX), or refuses to set it up (Mesa asked for a
# ---- driver it does not have: the X server answers the context request with an X error, which Xlib's own
# ---- handler would end the process at): said on standard error, in the box and the log, with no retry of
# ---- the default video settings (none can help), and Config.ini left byte for byte.
# Runs the program on the display given with the environment given, and checks that.
expect_start_without_opengl() {
    local display=$1 reason=$2
    shift 2
    printf 'DoLogging: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 1100\r\nHeightWindowed: 600\r\n' >"$config"
    cp "$config" "$work/$name/config.before"
    status=0
    env "$@" DISPLAY="$display" VORK_USER_DIR=$user timeout "$limit_seconds" "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$out" 2>"$err" || status=$?
    check_sanitizers
    expect_status nonzero
    expect_reason "Error: The renderer could not start: $reason" "the game cannot start"
    expect_line_in "$log" "Message box (Error)" "$reason"
    grep -q "trying the default video settings" "$err" "$log" && fail "the default video settings were tried"
    expect_same_bytes "$work/$name/config.before" "$config"
}

# Starts an X server of the case's own with the arguments after the first, which says what server it is in
# the failure when none could be started (then false); sets xvfb to its process and own_display to its name.
start_own_xvfb() {
    local displayfd=$work/$name/display what=$1
    shift
    Xvfb -displayfd 3 -noreset "$@" 3>"$displayfd" 2>/dev/null &
    xvfb=$!
    remember_started "$xvfb"
    for _ in $(seq 1 100); do
        [ -s "$displayfd" ] && break
        sleep 0.1
    done
    if [ ! -s "$displayfd" ]; then
        fail "no X server $what could be started"
        return 1
    fi
    own_display=:$(head -1 "$displayfd")
}

case_display_without_opengl() {
    local xvfb own_display
    start_own_xvfb "without GLX" -screen 0 1024x768x24 -extension GLX || return
    expect_start_without_opengl "$own_display" "the display offers no OpenGL (GLX is not supported)"
    kill "$xvfb"
}

case_display_refuses_opengl() {
    # Mesa's software driver, which fails to start the driver asked for, keeps at times what it allocated
    # on the way: none of the program's.
    local suppressions_file=$work/$name/lsan.supp
    { [ -n "$suppressions" ] && cat "$suppressions"; echo "leak:swrast_dri.so"; } >"$suppressions_file"
    expect_start_without_opengl "$DISPLAY" "the display refused to set up OpenGL (X error BadValue" GALLIUM_DRIVER=vork-no-such-driver \
        "LSAN_OPTIONS=suppressions=$suppressions_file:print_suppressions=0"
}

# ---- A user folder that cannot be written (its "Config" is a file), with logging off: reported.
case_unwritable_user_folder() {
    rmdir "$product/Config"
    printf 'not a folder' >"$product/Config"
    run_program
    expect_status nonzero
    expect_reason "Config.ini" "could not be written"
    grep -q "could not be written" "$log" || fail "the failure did not reach Log.txt"
}

# ---- "Config.ini" of garbage, and one valid but over the size cap: kept as ".damaged", byte for byte.
case_garbage_config() {
    head -c 4096 /dev/urandom >"$config"
    printf '\0' >>"$config"
    cp "$config" "$work/$name/config.before"
    run_program
    expect_status 0
    expect_reason "Config.ini" "damaged"
    expect_same_bytes "$work/$name/config.before" "$config.damaged"
    grep -q $'^\\[Video\\]\r$' "$config" || fail "Config.ini was not written anew"
    # A second damaged "Config.ini" in a later run: the copy kept before stays, the new one gets the next name.
    head -c 4096 /dev/urandom >"$config"
    printf '\0' >>"$config"
    cp "$config" "$work/$name/config.second"
    run_program
    expect_status 0
    expect_reason "Config.ini" "is kept as" "Config.ini.damaged.2"
    expect_same_bytes "$work/$name/config.before" "$config.damaged"
    expect_same_bytes "$work/$name/config.second" "$config.damaged.2"
}

# ---- A device name of 200,000 bytes in "ControlBindings.bnd" (group and control names have a bound):
# ---- skipped with a warning and never written back, the rest of the file taken.
case_overlong_device_name() {
    {
        printf 'xbnd\x05\x00\x00\x00zltm'
        printf '\x01\x00\x00\x00\x8e\x02\x5e\x04\x40\x0d\x03\x00'  # one device: its word, a name of 200,000 bytes
        head -c 200000 /dev/zero | tr '\0' 'd'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00'  # no translations; no groups
    } >"$bindings"
    run_program
    expect_status 0
    expect_reason "ControlBindings.bnd" "device name" "200000 bytes" "too long"
    [ "$(stat -c %s "$bindings")" -lt 10000 ] || fail "the bindings written back hold the name ($(stat -c %s "$bindings") bytes)"
    grep -q dddddddddddddddd "$bindings" && fail "the bindings written back hold part of the name"
}

# ---- A language that is no language ("%s%n%x"): warned of, the language in use kept and written back.
case_unknown_language() {
    printf 'DoLogging: false\r\nLanguage: %%s%%n%%x\r\n' >"$config"
    run_program
    expect_status 0
    expect_reason 'Setting Language = "%s%n%x" is refused: there is no language of that name; the default language stays'
    grep -qF '%s%n%x' "$config" && fail "the unknown language was written back: $(grep -F Language "$config")"
}

case_oversized_config() {
    {
        printf 'DoLogging: false\r\n'
        for _ in $(seq 1 30000); do printf '; a comment line to pass the size cap\r\n'; done
    } >"$config"
    cp "$config" "$work/$name/config.before"
    run_program
    expect_status 0
    expect_reason "Config.ini" "too large"
    expect_same_bytes "$work/$name/config.before" "$config.damaged"
    grep -q $'^\\[Video\\]\r$' "$config" || fail "Config.ini was not written anew"
}

# ---- Values no renderer or loop can use: clamped with a warning, and the clamped values written back.
case_bad_video_values() {
    printf 'DoLogging: false\r\nFixedGameFPS: -30\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 100000\r\nHeightWindowed: 240\r\nFixedAspectRatio: -2\r\n' >"$config"
    run_program
    expect_status 0
    expect_reason "WidthWindowed" "outside"
    grep -q $'^WidthWindowed: 16384\r$' "$config" || fail "the clamped window width was not written back: $(grep WidthWindowed "$config")"
    grep -q "100000" "$config" && fail "the unusable window width was written back"
    # A rate of 0 or below is no rate the game plays at: it is given its fixed step's 60.
    grep -qE $'^FixedGameFPS: 60(\\.0+)?\r$' "$config" || fail "the negative frame rate was not replaced by the game's: $(grep FixedGameFPS "$config")"
    grep -qE $'^FixedAspectRatio: 0(\\.0+)?\r$' "$config" || fail "the negative aspect was not clamped: $(grep FixedAspectRatio "$config")"
}

# ---- The game's own settings out of all reason (a scroll of 10^30 seconds froze the hero at the first
# ---- room's edge), a colour of 10^38, a yes-or-no setting given a number and a language that is a path:
# ---- each said, naming the setting, and nothing of it used or written back.
case_hostile_game_values() {
    printf 'DoLogging: false\r\nTransitionSpeed: 1e30\r\nLanguage: ../../../../etc\r\n\r\n[Lighting]\r\nShowBorder: 17\r\n\r\n[CRT]\r\nPersColor: 1e38,1e38,1e38,1e38\r\n' >"$config"
    run_program
    expect_status 0
    expect_reason "TransitionSpeed = 1e+30" "outside"
    expect_reason "CRT.PersColor" "outside"
    expect_reason "Lighting.ShowBorder" "17"
    expect_reason "Language" "../../../../etc" "refused"
    grep -q "NULL" "$err" && fail "a setting without a section was named NULL"
    grep -q $'^TransitionSpeed: 4.000000\r$' "$config" || fail "the scroll time was not held to its range: $(grep TransitionSpeed "$config")"
    grep -q $'^PersColor: 1.000000, 1.000000, 1.000000, 1.000000\r$' "$config" || fail "the colour was not held to its range: $(grep PersColor "$config")"
    grep -q "e+" "$config" && fail "a value out of all reason was written back"
    grep -q "\.\./" "$config" && fail "the language path was written back"
}

# ---- A stream length of 100,000 seconds made the music thread sleep for hours: SIGTERM then waited for it.
# ---- The period is bounded, and a stop wakes the thread: the run ends at once, through its shutdown.
case_long_music_sleep_and_sigterm() {
    printf 'DoLogging: true\r\n\r\n[Audio]\r\nStreamLength: 100000\r\nStreamUpdatePercent: 1\r\n' >"$config"
    start_running "$out" "$err"
    wait_for_start || fail "the program did not finish its start"
    sleep 1
    # Well under the old period's sleep; the shutdown itself takes a few seconds at most.
    end_with_signal TERM 150
    check_sanitizers
    expect_status 0
    expect_reason "Audio.StreamLength = 100000" "outside"
}

# ---- The first land's map damaged in the data folder (a loose file the game reads before its packages):
# ---- the quick start into it is refused naming the file, and the title opens instead of an empty room.
case_damaged_map_quick_start() {
    data_folder_with Engine.npk Quenor.npk QuenorVersion.npk
    head -c 4096 /dev/urandom >"$work/$name/data/City.map"
    printf 'DoLogging: false\r\n' >"$config"
    status=0
    VORK_DATA_DIR=$work/$name/data VORK_USER_DIR=$user timeout "$limit_seconds" "${preload[@]}" "$program" QuitAfterFrames "$frames" \
        QuickStart "QP_Quenor Prefabs.qdd" City 0 0 >"$out" 2>"$err" || status=$?
    check_sanitizers
    expect_status 0
    expect_reason "City.map" "refused"
    expect_reason "Play cannot start"
}

# Starts the case's first copy with logging on (any arguments: a prefix in place of the usual preload),
# waits for its start (told by the lines it copies to standard output, whether or not it has a log file)
# and stops it: stopped, it holds the user folder all the same, draws no frames while a second copy
# starts, and logs nothing meanwhile (so its log must stay as it was, byte for byte).
start_and_stop_first_copy() {
    printf 'DoLogging: true\r\n' >"$config"
    start_running "$work/$name/first.out" "$work/$name/first.err" "$@"
    wait_for_start "$work/$name/first.out" || fail "the first copy did not finish its start"
    kill -STOP "$first"
}

# Runs the name holder as the other user (root only), holding the name of the case's lock socket in the
# ways given (see its usage); its process id goes to $holder.
hold_name_as_other_user() {
    "$name_holder" "$product/" "$1" "$other_user" >"$work/$name/holder.out" 2>"$work/$name/holder.err" &
    holder=$!
    remember_started "$holder"
    for _ in $(seq 1 100); do
        grep -q holding "$work/$name/holder.out" 2>/dev/null && break
        sleep 0.05
    done
    grep -q holding "$work/$name/holder.out" || fail "the lock socket's name was not held as another user: $(cat "$work/$name/holder.err")"
}

# Runs a second copy beside the first: it is refused, naming the first.
expect_second_copy_refused() {
    run_program
    expect_status nonzero
    expect_reason "Error: Another copy of the game (process $first) is running" "the game cannot start"
}

# Lets the first copy go on and ends it with SIGTERM, through its shutdown (exit status 0), which writes
# the configuration and logs why the run ended (unless told "without_log": it ran without a log file).
end_first_copy() {
    kill -CONT "$first"
    end_with_signal TERM 600
    err=$work/$name/first.err
    out=$work/$name/first.out
    check_sanitizers
    expect_status 0
    grep -q $'^\\[Video\\]\r$' "$config" || fail "the first copy's shutdown after SIGTERM did not write Config.ini"
    if [ "${1:-}" != without_log ]; then
        grep -q "Quitting on signal 15" "$log" || fail "the first copy's log does not say the signal ended the run"
    fi
}

# ---- A second copy while the first runs: it says so, naming the first, and writes nothing, not even to
# ---- "Log.txt" (its first line used to empty the first copy's log); SIGTERM ends the first one through
# ---- its shutdown (exit status 0, the configuration written).
case_second_copy_and_sigterm() {
    start_and_stop_first_copy
    cp "$config" "$work/$name/config.before"
    cp "$log" "$work/$name/log.before"
    expect_second_copy_refused
    expect_same_bytes "$work/$name/config.before" "$config"
    expect_same_bytes "$work/$name/log.before" "$log"
    grep -q "Another copy" "$log" && fail "the second copy wrote its refusal into the first one's Log.txt"
    end_first_copy
}

# ---- The user folder removed while a copy runs, and made again (as that copy's next save does): the lock
# ---- file the first copy locked went with it, yet a second start is refused, naming the first, and leaves
# ---- the log the first one writes on as it was. So is one after another user has bound a datagram and a
# ---- seqpacket socket to the name of the first copy's lock socket (names of their own to the kernel) and
# ---- filled its queue, so that no start can connect to it. SIGTERM then ends the first one through its
# ---- shutdown, which writes into the folder made again.
case_user_folder_removed_under_running_copy() {
    start_and_stop_first_copy
    rm -rf "$user"
    mkdir -p "$product/Logs"
    printf '00005.0000: a line of the first copy, after its folder was made again\r\n' >"$log"
    cp "$log" "$work/$name/log.before"
    expect_second_copy_refused
    [ -e "$config" ] && fail "the second copy wrote Config.ini"
    expect_same_bytes "$work/$name/log.before" "$log"
    if [ "$(id -u)" -eq 0 ]; then
        hold_name_as_other_user queue,datagram,seqpacket
        run_program
        expect_status nonzero
        expect_reason "Error: Another copy of the game is running with the user folder \"$product/\"" "the game cannot start"
        [ -e "$config" ] && fail "the second copy wrote Config.ini beside the other user's sockets"
        expect_same_bytes "$work/$name/log.before" "$log"
    else
        echo "SKIP: [$name] holding sockets as another user needs root" >&2
    fi
    end_first_copy
}

# ---- Something other than a file where the single-copy lock belongs: a folder, or a link (never followed).
# ---- Running beside it, a copy could not tell whether another one runs: the start is refused as a second
# ---- copy is, naming what is there, and leaves the log there (a running copy's, maybe) as it was.
# Runs the program with what the case put at "Instance.lock" ($1: what that is) and checks the refusal.
expect_lock_refused() {
    printf '00001.0000: the log of the copy that runs\r\n' >"$log"
    cp "$log" "$work/$name/log.before"
    run_program
    expect_status nonzero
    expect_reason "Error: The lock file \"$product/Instance.lock\" is $1" "the game cannot start"
    expect_same_bytes "$work/$name/log.before" "$log"
    [ -e "$config" ] && fail "Config.ini was written by a start that stopped"
}

case_folder_at_lock() {
    mkdir "$product/Instance.lock"
    expect_lock_refused "a folder"
    [ -d "$product/Instance.lock" ] || fail "the folder at Instance.lock was touched"
}

case_link_at_lock() {
    printf 'not the lock' >"$work/$name/elsewhere"
    ln -s "$work/$name/elsewhere" "$product/Instance.lock"
    expect_lock_refused "a symbolic link"
    [ -L "$product/Instance.lock" ] || fail "the link at Instance.lock was replaced"
    [ "$(cat "$work/$name/elsewhere")" = "not the lock" ] || fail "the link at Instance.lock was followed"
}

# ---- A sandbox that refuses abstract socket names (a preloaded library stands for it): the copy there cannot
# ---- make its lock socket, and says so; it keeps its lock file all the same and writes its log. A second
# ---- copy, started outside the sandbox, is refused by that file, naming the first, and leaves the log as
# ---- it was.
case_no_lock_socket() {
    start_and_stop_first_copy env "LD_PRELOAD=${preloaded:+$preloaded }$name_refusal_library"
    expect_line_in "$work/$name/first.err" "Warning: A second copy is kept out by the lock file alone, since the lock socket" \
        "for the user folder \"$product/\" cannot be made: Permission denied"
    cp "$log" "$work/$name/log.before"
    expect_second_copy_refused
    expect_same_bytes "$work/$name/log.before" "$log"
    end_first_copy
}

# ---- A lock file the copy cannot open (read-only, of another user): it says why, runs without a log file,
# ---- and takes the lock socket all the same. A second copy is refused by that socket, naming the first.
case_lock_file_cannot_be_opened() {
    printf '00001.0000: the log of a copy that ran before\r\n' >"$log"
    cp "$log" "$work/$name/log.before"
    : >"$product/Instance.lock"
    if [ "$(id -u)" -eq 0 ]; then
        play_as_other_user_when_root
        chown -R "$other_user:$other_user" "$product"
        chown root:root "$product/Instance.lock"
    fi
    chmod 0444 "$product/Instance.lock"
    start_and_stop_first_copy
    expect_line_in "$work/$name/first.err" "Warning: This copy runs without a log file" \
        "the lock file \"$product/Instance.lock\" cannot be opened: Permission denied"
    expect_second_copy_refused
    expect_same_bytes "$work/$name/log.before" "$log"
    end_first_copy without_log
    expect_same_bytes "$work/$name/log.before" "$log"
}

# ---- Another user's process holding the lock socket named after the player's folder (anyone may bind an
# ---- abstract name): no copy of the game, so the player's lone copy runs, holding its lock file, and says
# ---- who holds the socket. A second copy of the player's is still refused, naming the first.
case_lock_socket_of_another_user() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: [$name] holding the lock socket as another user needs root" >&2
        return
    fi
    hold_name_as_other_user listening
    start_and_stop_first_copy
    expect_line_in "$work/$name/first.err" "Warning: A second copy is kept out by the lock file alone, since the lock socket" \
        "is held by process $holder of another user (user $other_user)"
    cp "$log" "$work/$name/log.before"
    expect_second_copy_refused
    expect_same_bytes "$work/$name/log.before" "$log"
    end_first_copy
}

# ---- The same socket, merely bound, met in a sandbox without the kernel's table of sockets (netlink
# ---- sockets refused): who holds it cannot be learnt, so the lock file decides alone. The lone copy runs,
# ---- saying so; a second copy in the same sandbox is refused by that file, naming the first.
case_lock_socket_without_socket_table() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: [$name] holding the lock socket as another user needs root" >&2
        return
    fi
    hold_name_as_other_user bound
    # Every start of this case goes into the sandbox, which becomes the program: its process is the game.
    local preload=("${preload[@]}" "$name_holder" --without-socket-table)
    start_and_stop_first_copy
    expect_line_in "$work/$name/first.err" "Warning: A second copy is kept out by the lock file alone, since the lock socket" \
        "is held by a process whose user cannot be learnt (the kernel's table of sockets cannot be read: Permission denied)"
    cp "$log" "$work/$name/log.before"
    expect_second_copy_refused
    expect_same_bytes "$work/$name/log.before" "$log"
    end_first_copy
}

# ---- A read-only user folder: the lock file cannot be made there, so the start cannot tell whether another
# ---- copy runs. It runs without a log file, says so once, and leaves "Log.txt" as it was, though the file
# ---- could be written; the settings it cannot write back are failures, as ever. The folder does not stop
# ---- root: as root, the start runs as a user without rights to the case's files.
case_read_only_user_folder() {
    printf '00001.0000: the log of the copy that runs\r\n' >"$log"
    cp "$log" "$work/$name/log.before"
    chmod -R a-w "$product"
    chmod a+w "$product/Logs" "$log"
    play_as_other_user_when_root
    run_program
    expect_status nonzero
    expect_reason "Warning: This copy runs without a log file" "\"$product/Instance.lock\" cannot be made: Permission denied"
    [ "$(grep -c "without a log file" "$err")" -eq 1 ] || fail "running without a log file was not said once"
    expect_reason "Config.ini" "could not be written"
    expect_same_bytes "$work/$name/log.before" "$log"
}

# ---- Killed while a modal box is up: a start-up warning (no sound device) shown as a box, since a person
# ---- could answer it (no VORK_HEADLESS, no CI, a display). SDL shows it from a child process it forks; that
# ---- child kept the single-copy lock and outlived the game, and the next starts were refused as "another
# ---- copy". The child now ends with the game, the lock is free at once, and the next start goes ahead.
case_kill_during_message_box() {
    printf 'DoLogging: true\r\n' >"$config"
    env -u VORK_HEADLESS -u CI SDL_AUDIODRIVER=vork-no-such-driver VORK_USER_DIR=$user "${preload[@]}" "$program" QuitAfterFrames 100000000 \
        >"$work/$name/first.out" 2>"$work/$name/first.err" &
    first=$!
    remember_started "$first"
    # The box's process: a child of the game that is the game's own program (forked, not started anew).
    box=""
    for _ in $(seq 1 600); do
        for child in $(pgrep -P "$first"); do
            [ "$(ps -o comm= -p "$child")" = "$(ps -o comm= -p "$first")" ] && box=$child
        done
        [ -n "$box" ] && break
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$box" ]; then
        fail "no message box came up (the game's standard error follows)"
        sed 's/^/    /' "$work/$name/first.err" | tail -20 >&2
    fi
    kill -KILL "$first"
    wait "$first" 2>/dev/null
    started=()
    if [ -n "$box" ]; then
        for _ in $(seq 1 20); do
            running "$box" || break
            sleep 0.1
        done
        running "$box" && fail "the message box's process outlived the killed game"
    fi
    # At once, while such a process may still be there: the next start goes ahead.
    run_program
    [ -n "$box" ] && kill -KILL "$box" 2>/dev/null
    expect_status 0
    grep -q "another copy" "$err" && fail "the next start was refused: $(grep "another copy" "$err")"
}

# ---- One quit signal while a failed start's box is up (a person could answer it: no VORK_HEADLESS, no CI,
# ---- a display): the box's window goes at once and the program ends promptly, with the failed start's own
# ---- status, as when the box is answered. SDL waits for the box's process whatever signal comes: the box
# ---- stayed, and only a second signal ended the program, the default way (status 143). On a display of the
# ---- case's own, so that the game's windows of the other cases are not taken for the box (same title).
case_signal_during_failed_start_box() {
    local xvfb own_display display signal up gone
    start_own_xvfb "of the case's own" -screen 0 640x480x24 || return
    display=$own_display
    mkdir "$product/Instance.lock"
    for signal in TERM INT HUP; do
        "${from_a_terminal[@]}" -u VORK_HEADLESS -u CI DISPLAY="$display" VORK_USER_DIR=$user "${preload[@]}" "$program" QuitAfterFrames "$frames" >"$out" 2>"$err" &
        first=$!
        remember_started "$first"
        up=0
        for _ in $(seq 1 300); do
            DISPLAY=$display xwininfo -name Ferrowyn >/dev/null 2>&1 && { up=1; break; }
            running "$first" || break
            sleep 0.05
        done
        [ "$up" -eq 1 ] || fail "SIG$signal: no box came up (the program's standard error follows)"
        [ "$up" -eq 1 ] || sed 's/^/    /' "$err" | tail -5 >&2
        kill "-$signal" "$first"
        # The box goes and the program ends within three seconds (a loaded machine; it takes a few tenths).
        gone=0
        for _ in $(seq 1 30); do
            DISPLAY=$display xwininfo -name Ferrowyn >/dev/null 2>&1 || gone=1
            [ "$gone" -eq 1 ] && ! running "$first" && break
            sleep 0.1
        done
        [ "$gone" -eq 1 ] || fail "SIG$signal: the box's window is still up 3 seconds after the signal"
        if running "$first"; then
            fail "SIG$signal: the program did not end within 3 seconds of the signal"
            kill -KILL "$first"
        fi
        status=0
        wait "$first" || status=$?
        started=("$xvfb")
        check_sanitizers
        expect_status 1
        expect_reason "Error: The lock file \"$product/Instance.lock\" is a folder" "the game cannot start"
    done
    kill "$xvfb"
}

# ---- SIGINT as soon as the start has begun: the run still ends through the shutdown.
case_sigint_during_start() {
    printf 'DoLogging: true\r\n' >"$config"
    start_running "$out" "$err" "${from_a_terminal[@]}" "${preload[@]}"
    for _ in $(seq 1 3000); do
        [ -s "$log" ] && break
        sleep 0.01
    done
    end_with_signal INT 600
    check_sanitizers
    expect_status 0
    grep -q $'^\\[Video\\]\r$' "$config" || fail "the shutdown after SIGINT did not write Config.ini"
}

# ---- SIGHUP (the terminal closed, the player logged out) while running: a request to quit like SIGTERM,
# ---- ended through the shutdown (exit status 0, the configuration written), not by the default action.
case_sighup_while_running() {
    printf 'DoLogging: true\r\n' >"$config"
    start_running "$out" "$err"
    wait_for_start || fail "the program did not finish its start"
    end_with_signal HUP 600
    check_sanitizers
    expect_status 0
    grep -q $'^\\[Video\\]\r$' "$config" || fail "the shutdown after SIGHUP did not write Config.ini"
    grep -qE $'Quitting on signal 1\r?$' "$log" || fail "the log does not say the hang-up ended the run"
}

# ---- Started under "nohup" as a script's background job (SIGHUP and SIGINT ignored): the hangup of a closed
# ---- terminal and the Ctrl+C meant for the script end nothing, and SIGTERM still quits through the shutdown.
case_nohup_keeps_the_game() {
    printf 'DoLogging: true\r\n' >"$config"
    start_running "$out" "$err" nohup env --ignore-signal=INT "${preload[@]}"
    wait_for_start || fail "the program did not finish its start"
    kill -HUP "$first"
    kill -INT "$first"
    sleep 1
    running "$first" || fail "SIGHUP or SIGINT ended the program started with them ignored"
    grep -q "Quitting on signal" "$log" && fail "SIGHUP or SIGINT asked the program started with them ignored to quit"
    end_with_signal TERM 600
    check_sanitizers
    expect_status 0
    grep -q $'^\\[Video\\]\r$' "$config" || fail "the shutdown after SIGTERM did not write Config.ini"
    grep -qE $'Quitting on signal 15\r?$' "$log" || fail "the log does not say SIGTERM ended the run"
}

# ---- Two SIGTERMs 50 ms apart: the second may end the program in the middle of writing a file. No
# ---- temporary file of that write is left, and one an earlier run left is removed at the start.
case_two_sigterms_leave_no_temporary_file() {
    printf 'DoLogging: true\r\n' >"$config"
    printf 'half a bindings file' >"$product/Config/ControlBindings.bnd.tmp-Xy12Zw"
    start_running "$out" "$err"
    wait_for_start || fail "the program did not finish its start"
    kill -TERM "$first"
    sleep 0.05
    kill -TERM "$first" 2>/dev/null
    for _ in $(seq 1 600); do
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$first" 2>/dev/null && { fail "two SIGTERMs did not end the running program"; kill -KILL "$first"; }
    wait "$first" 2>/dev/null
    started=()
    check_sanitizers
    stray=$(find "$user" -name '*.tmp-*' | head -5)
    [ -n "$stray" ] && fail "temporary files were left: $stray"
}

# ---- A closed terminal keeps the game: the program in the foreground of an interactive shell in a pseudo-
# ---- terminal, in play (a quick start, game time running, nothing saved since), and the terminal's master
# ---- side closed. The shell passes its SIGHUP on, and the kernel sends its own as the shell's session ends
# ---- (the two often apart): one request, and the shutdown writes Config.ini and the quit save every time.
# ---- Ten runs, as the signals' order and timing vary from run to run; one more with the output through
# ---- "| tee", which the hangup ends too, so that the quit's log lines meet a pipe with no reader.
case_closed_terminal_keeps_the_game() {
    local plain_runs=10 piped_runs=1 run total running=0 through
    total=$((plain_runs + piped_runs))
    for run in $(seq 1 "$total"); do
        # Two at a time, as the cases themselves run.
        if [ "$running" -ge 2 ]; then
            wait -n
            running=$((running - 1))
        fi
        through=""
        [ "$run" -gt "$plain_runs" ] && through=tee
        closed_terminal_run "$run" "$through" &
        remember_started "$!"
        running=$((running + 1))
    done
    wait
    started=()
    for run in $(seq 1 "$total"); do check_closed_terminal_run "$run"; done
}

# One run of the case above in a user folder of its own ($2: "tee" for the output through "| tee").
closed_terminal_run() {
    local folder=$work/$name/run$1
    local run_product=$folder/user/Halvane/Ferrowyn
    local piped=()
    [ "$2" = tee ] && piped=(--pipe-to "tee $folder/tee.out")
    mkdir -p "$run_product/Config"
    # The log says which signal ended the run; a small window draws the frames of play quickly.
    printf 'DoLogging: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\n' >"$run_product/Config/Config.ini"
    # The terminal the sanitizers would report on is gone: their reports go to files.
    VORK_USER_DIR=$folder/user ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$folder/sanitizer" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$folder/sanitizer" \
        python3 "$(dirname "$0")/closed_terminal_run.py" --transcript "$folder/terminal" "${piped[@]}" \
        --watch "$run_product/Config/Config.ini" --watch "$run_product/Saves/etc/defaultsave/packages.nsd" \
        "Startup throttling threshold reached" "$limit_seconds" -- \
        "${preload[@]}" "$program" QuitAfterFrames 100000000 QuickStart "QP_Quenor Prefabs.qdd" City 0 0 >"$folder/result" 2>&1
}

check_closed_terminal_run() {
    local folder=$work/$name/run$1
    local run_product=$folder/user/Halvane/Ferrowyn
    local ending
    ending=$(tail -1 "$folder/result")
    if [[ "$ending" != "exited 0 after "* ]]; then
        fail "run $1: the program was not ended by its shutdown: $ending"
        [[ "$ending" == "never ready"* ]] && tail -c 1500 "$folder/terminal" | sed 's/^/    /' >&2
    fi
    grep -qx "changed $run_product/Config/Config.ini" "$folder/result" || fail "run $1: Config.ini was not written"
    # The quit save of a quick start's session, which plays in the scratch profile "etc".
    grep -qx "changed $run_product/Saves/etc/defaultsave/packages.nsd" "$folder/result" || fail "run $1: the quit save was not written"
    grep -qE $'Quitting on signal 1\r?$' "$run_product/Logs/Log.txt" 2>/dev/null || fail "run $1: the log does not say the hang-up ended the run"
    if compgen -G "$folder/sanitizer*" >/dev/null; then
        fail "run $1: sanitizer report"
        head -40 "$folder"/sanitizer* >&2
    fi
}


# ---- The runner: each case in a subshell of its own, $parallel at a time (every case has its own user
# ---- folder). A case's failures are its exit status; what it reported is printed, whole, when it ends.
end_case() {
    local pid
    for pid in "${started[@]:-}"; do
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    done
}

run_case() {
    while [ "${#running_cases[@]}" -ge "$parallel" ]; do reap_case; done
    cases=$((cases + 1))
    (
        failures=0
        trap end_case EXIT
        begin_case "$1"
        "case_$1"
        exit "$failures"
    ) >"$work/$1.report" 2>&1 &
    running_cases[$!]=$1
}

# Waits for a running case to end and counts its failures.
reap_case() {
    local pid="" status=0
    wait -n -p pid "${!running_cases[@]}" || status=$?
    if [ -z "$pid" ]; then
        echo "FAIL: the cases ${running_cases[*]} were lost" >&2
        failures=$((failures + ${#running_cases[@]}))
        running_cases=()
        return
    fi
    cat "$work/${running_cases[$pid]}.report" >&2
    failures=$((failures + status))
    unset "running_cases[$pid]"
}

all_cases=(fifo_config fifo_bindings fifo_save folder_save no_engine_package no_game_package no_version_package
    fifo_engine_package no_renderer no_display no_such_video_driver named_video_driver_does_not_start display_without_opengl
    display_refuses_opengl unwritable_user_folder read_only_user_folder garbage_config overlong_device_name
    unknown_language oversized_config bad_video_values hostile_game_values long_music_sleep_and_sigterm
    damaged_map_quick_start second_copy_and_sigterm user_folder_removed_under_running_copy folder_at_lock link_at_lock
    no_lock_socket lock_file_cannot_be_opened lock_socket_of_another_user lock_socket_without_socket_table
    kill_during_message_box signal_during_failed_start_box sigint_during_start sighup_while_running nohup_keeps_the_game
    two_sigterms_leave_no_temporary_file closed_terminal_keeps_the_game)
[ "${#selected_cases[@]}" -eq 0 ] && selected_cases=("${all_cases[@]}")
for case_name in "${selected_cases[@]}"; do
    if ! declare -F "case_$case_name" >/dev/null; then
        echo "FAIL: there is no case $case_name" >&2
        failures=$((failures + 1))
        continue
    fi
    run_case "$case_name"
done
while [ "${#running_cases[@]}" -gt 0 ]; do reap_case; done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed in $cases cases"
    exit 1
fi
echo "$cases cases passed"
