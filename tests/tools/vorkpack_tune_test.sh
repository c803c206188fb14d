#!/usr/bin/env bash
# "vorkpack tune" end to end: a tune text compiled to a ".nm2" file of version 1.1, rendered to a WAVE file
# whose length and pitch are measured; PC-speaker texts rendered too; wrong texts and command lines refused
# with a one-line reason and a non-zero exit.
# Usage: vorkpack_tune_test.sh PATH-TO-VORKPACK
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Expects the command to exit with the status and one line on standard error containing the text.
expect_refusal() {
    local want=$1 text=$2
    shift 2
    local status=0
    "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    if [ "$status" -ne "$want" ]; then
        fail "expected exit $want, got $status from: $*"
    elif [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -qF -- "$text" "$work/stderr"; then
        fail "expected one line with '$text' from: $* (got: $(cat "$work/stderr"))"
    fi
}

# Little-endian unsigned 32-bit value at an offset.
le32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }

# Samples of a 16-bit mono WAVE file (header 44 bytes).
samples() { echo $(( ($(stat -c %s "$1") - 44) / 2 )); }

# Pitch by zero crossings about the mean of the samples from first to last.
pitch() {
    od -An -v -td2 -j $((44 + 2 * $2)) -N $((2 * ($3 - $2))) "$1" | tr -s ' ' '\n' | grep -v '^$' |
        awk '{ v[NR] = $1; s += $1 } END { m = s / NR; for (i = 2; i <= NR; i++) if ((v[i-1] < m) != (v[i] < m)) c++; printf "%d\n", c / 2 / (NR / 44100) + 0.5 }'
}

"$tool" tune --help >"$work/help" || fail "tune --help failed"
grep -q "tempo N" "$work/help" || fail "tune --help does not describe the text form"

printf '# half a second of A\ntempo 120\nloop off\npulse1 o4 l4 v15 w2 a\n' >"$work/a.txt"
"$tool" tune compile "$work/a.txt" "$work/a.nm2" || fail "compile failed"
[ "$(le32 "$work/a.nm2" 4).$(le32 "$work/a.nm2" 8)" = "1.1" ] || fail "the tune file is not version 1.1"
[ "$(le32 "$work/a.nm2" 16)" = 16 ] || fail "the record size is not 16"
[ "$(le32 "$work/a.nm2" 20)" = 480 ] || fail "half a second is not 30 rows of 16 bytes"
[ "$(od -An -tu1 -j 24 -N 1 "$work/a.nm2" | tr -d ' ')" = 0 ] || fail "loop off is not written as 0"
[ "$(stat -c %s "$work/a.nm2")" = $((29 + 480)) ] || fail "the tune file has $(stat -c %s "$work/a.nm2") bytes"

"$tool" tune render "$work/a.nm2" "$work/a.wav" || fail "render failed"
[ "$(head -c 4 "$work/a.wav")" = RIFF ] || fail "the render is not a RIFF file"
[ "$(le32 "$work/a.wav" 24)" = 44100 ] || fail "the render is not at 44,100 Hz"
[ "$(samples "$work/a.wav")" = 22050 ] || fail "a non-looping half-second tune rendered $(samples "$work/a.wav") samples"
p=$(pitch "$work/a.wav" 500 22000)
[ "$p" -ge 438 ] && [ "$p" -le 442 ] || fail "the A rendered at $p Hz"

# A "#" right after a note letter is a sharp, anywhere else a comment: "a#" sounds A sharp and the line goes on.
printf 'tempo 120\nloop off\npulse1 o4 l4 v15 w2 a# a#  # a comment\n' >"$work/sharp.txt"
"$tool" tune compile "$work/sharp.txt" "$work/sharp.nm2" || fail "compile of sharps failed"
[ "$(le32 "$work/sharp.nm2" 20)" = 960 ] || fail "two quarter-note sharps are not 60 rows"
"$tool" tune render "$work/sharp.nm2" "$work/sharp.wav" || fail "render of sharps failed"
p=$(pitch "$work/sharp.wav" 500 44000)
[ "$p" -ge 464 ] && [ "$p" -le 468 ] || fail "the A sharp rendered at $p Hz"

printf 'tempo 120\npulse1 o5 l4 a @ a\n' >"$work/loop.txt"
"$tool" tune compile "$work/loop.txt" "$work/loop.nm2" || fail "compile of a looping tune failed"
"$tool" tune render "$work/loop.nm2" "$work/loop.wav" --seconds 1.5 --effects 0x06414a4a || fail "render with effects failed"
[ "$(samples "$work/loop.wav")" = 66150 ] || fail "1.5 seconds rendered $(samples "$work/loop.wav") samples"
p=$(pitch "$work/loop.wav" 30000 66000)
[ "$p" -ge 875 ] && [ "$p" -le 885 ] || fail "the looping A5 rendered at $p Hz after its loop"

printf 'T120 4A' >"$work/beep.pcs"
"$tool" tune render "$work/beep.pcs" "$work/beep.wav" || fail "render of a PC-speaker text failed"
[ "$(samples "$work/beep.wav")" = 22050 ] || fail "a half-second PC-speaker tune rendered $(samples "$work/beep.wav") samples"
p=$(pitch "$work/beep.wav" 0 22000)
[ "$p" -ge 438 ] && [ "$p" -le 442 ] || fail "the PC-speaker A rendered at $p Hz"

printf 'tempo 120\nbass c d e\n' >"$work/bad.txt"
expect_refusal 1 "line 2" "$tool" tune compile "$work/bad.txt" "$work/bad.nm2"
printf 'pulse1 c d @ e @ f\n' >"$work/marks.txt"
expect_refusal 1 "second loop mark" "$tool" tune compile "$work/marks.txt" "$work/bad.nm2"
printf 'triangle w1 c\n' >"$work/duty.txt"
expect_refusal 1 "pulse width" "$tool" tune compile "$work/duty.txt" "$work/bad.nm2"
printf 'pulse1 v16 c\n' >"$work/volume.txt"
expect_refusal 1 "0..15" "$tool" tune compile "$work/volume.txt" "$work/bad.nm2"
printf '# nothing\n' >"$work/empty.txt"
expect_refusal 1 "no notes" "$tool" tune compile "$work/empty.txt" "$work/bad.nm2"
[ ! -e "$work/bad.nm2" ] || fail "a refused tune left a file behind"
head -c 10 "$work/a.nm2" >"$work/short.nm2"
expect_refusal 1 "not a readable tune" "$tool" tune render "$work/short.nm2" "$work/short.wav"
# Cut after the loop point (no whole row left) or inside the rows: refused, and no sound is written.
for size in 29 33 40 45 300; do
    head -c "$size" "$work/a.nm2" >"$work/cut.nm2"
    expect_refusal 1 "damaged" "$tool" tune render "$work/cut.nm2" "$work/cut.wav"
    [ ! -e "$work/cut.wav" ] || fail "a tune cut to $size bytes left a sound behind"
done
expect_refusal 2 "--seconds" "$tool" tune render "$work/a.nm2" "$work/x.wav" --seconds -1
expect_refusal 2 "neither" "$tool" tune render "$work/a.txt" "$work/x.wav"
expect_refusal 2 "compile and render" "$tool" tune play "$work/a.nm2"
expect_refusal 2 "takes SOURCE.txt OUT.nm2" "$tool" tune compile "$work/a.txt"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "vorkpack tune: all checks passed"
