#!/usr/bin/env bash
# Runs the package tool end to end: a folder packed, listed and extracted back byte for byte; the same
# folder packed twice gives the same bytes; damaged packages, hostile entry names and bad command lines are
# refused with a one-line reason and a non-zero exit.
# Usage: vorkpack_test.sh PATH-TO-VORKPACK
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Expects the command to fail with exactly one line on standard error containing the text.
expect_refusal() {
    local text=$1
    shift
    local status=0
    "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    if [ "$status" -eq 0 ]; then
        fail "expected a failure from: $*"
    elif [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -qF -- "$text" "$work/stderr"; then
        fail "expected one line with '$text' from: $* (got: $(cat "$work/stderr"))"
    fi
}

le32() {
    local v=$1
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}

# A package of one entry written from the format description: header, data, one 256-byte entry.
hand_package() {
    local out=$1 name=$2 data=$3
    {
        printf '.npk\x02\x00\x00\x00'
        le32 $((16 + ${#data}))
        le32 256
        printf '%s' "$data"
        printf '%s' "$name"
        head -c $((248 - ${#name})) /dev/zero
        le32 16
        le32 ${#data}
    } >"$out"
}

# --- round trip ---
mkdir -p "$work/in/Sub Dir/deeper" "$work/in/empty folder"
printf 'hello\n' >"$work/in/a.txt"
: >"$work/in/zero-length"
seq 1 30000 >"$work/in/Sub Dir/numbers.txt"
for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done >"$work/in/Sub Dir/deeper/all-bytes.bin"
printf 'B' >"$work/in/B.txt"

"$tool" create "$work/out.npk" "$work/in" || fail "create"
"$tool" list "$work/out.npk" >"$work/list.txt" || fail "list"
cut -f1 "$work/list.txt" >"$work/names.txt"
printf '%s\n' "B.txt" "Sub Dir/deeper/all-bytes.bin" "Sub Dir/numbers.txt" "a.txt" "zero-length" >"$work/expected.txt"
cmp -s "$work/names.txt" "$work/expected.txt" || fail "listed names: $(cat "$work/names.txt")"
grep -qP '^a\.txt\t\d+\t6$' "$work/list.txt" || fail "list line of a.txt: $(grep a.txt "$work/list.txt")"
grep -qP '^B\.txt\t16\t1$' "$work/list.txt" || fail "the first file does not start at 16"

"$tool" extract "$work/out.npk" "$work/x" || fail "extract"
(cd "$work/in" && find . -type f | sort) >"$work/in-files.txt"
(cd "$work/x" && find . -type f | sort) >"$work/x-files.txt"
cmp -s "$work/in-files.txt" "$work/x-files.txt" || fail "extracted file list differs"
while IFS= read -r f; do
    cmp -s "$work/in/$f" "$work/x/$f" || fail "extracted $f differs"
done <"$work/in-files.txt"

"$tool" create "$work/again.npk" "$work/in" || fail "second create"
cmp -s "$work/out.npk" "$work/again.npk" || fail "packing the same folder twice gave different bytes"

# A package written inside the folder it packs does not take itself in.
cp "$work/out.npk" "$work/in/self.npk"
"$tool" create "$work/in/self.npk" "$work/in" || fail "create into the packed folder"
"$tool" list "$work/in/self.npk" | grep -q 'self.npk' && fail "the package took itself in"
rm "$work/in/self.npk"

# An entry written by another writer is read and extracted.
hand_package "$work/hand.npk" "data/Readme.txt" "by hand"
"$tool" extract "$work/hand.npk" "$work/hand" || fail "extract hand-made package"
[ "$(cat "$work/hand/data/Readme.txt")" = "by hand" ] || fail "hand-made entry content"

# --- refusals ---
expect_refusal "no command" "$tool"
expect_refusal "unknown command" "$tool" frobnicate
expect_refusal "create needs" "$tool" create "$work/only-one-argument.npk"
expect_refusal "list needs" "$tool" list
expect_refusal "not a folder" "$tool" create "$work/none.npk" "$work/missing-folder"
expect_refusal "cannot read package" "$tool" list "$work/missing.npk"

printf 'garbage that is no package at all' >"$work/garbage.npk"
expect_refusal "refused" "$tool" list "$work/garbage.npk"
head -c 300 "$work/out.npk" >"$work/cut.npk"
expect_refusal "refused" "$tool" extract "$work/cut.npk" "$work/cut"
[ -e "$work/cut" ] && fail "a damaged package wrote something"

mkdir -p "$work/victim/inside"
hand_package "$work/dotdot.npk" "../escaped.txt" "evil"
expect_refusal '".." in name' "$tool" extract "$work/dotdot.npk" "$work/victim/inside"
hand_package "$work/deep.npk" "a/../../escaped.txt" "evil"
expect_refusal '".." in name' "$tool" extract "$work/deep.npk" "$work/victim/inside"
hand_package "$work/absolute.npk" "$work/victim/absolute.txt" "evil"
expect_refusal "absolute name" "$tool" extract "$work/absolute.npk" "$work/victim/inside"
[ -z "$(find "$work/victim" -type f)" ] || fail "a hostile name wrote a file: $(find "$work/victim" -type f)"

mkdir -p "$work/case"
printf 1 >"$work/case/Name.txt"
printf 2 >"$work/case/name.TXT"
expect_refusal "differ only in case" "$tool" create "$work/case.npk" "$work/case"

mkdir -p "$work/long"
long=$(printf 'n%.0s' $(seq 1 248))
: >"$work/long/$long"
expect_refusal "longer than a package entry allows" "$tool" create "$work/long.npk" "$work/long"

# --- palettes ---
printf '# comment line\n\n 1 2 3 255  # first\n10\t20 30 0\r\n255 255 255 255' >"$work/small.pal.txt"
"$tool" palette "$work/small.pal.txt" "$work/small.pal" || fail "palette"
{
    printf 'RIFF'; le32 28; printf 'PAL data'; le32 16; printf '\x00\x03\x03\x00'
    printf '\x01\x02\x03\xff\x0a\x14\x1e\x00\xff\xff\xff\xff'
} >"$work/small-expected.pal"
cmp -s "$work/small.pal" "$work/small-expected.pal" || fail "palette bytes: $(od -An -tx1 "$work/small.pal")"
seq 1 257 | sed 's/.*/0 0 0 255/' >"$work/long.pal.txt"
printf '1 2 3\n' >"$work/short-line.pal.txt"
printf '1 2 3 256\n' >"$work/big-value.pal.txt"
printf '1 2 3 4 5\n' >"$work/extra.pal.txt"
printf '# nothing\n' >"$work/empty.pal.txt"
expect_refusal "more than 256 entries" "$tool" palette "$work/long.pal.txt" "$work/refused.pal"
expect_refusal ":1: expected" "$tool" palette "$work/short-line.pal.txt" "$work/refused.pal"
expect_refusal ":1: expected" "$tool" palette "$work/big-value.pal.txt" "$work/refused.pal"
expect_refusal ":1: expected" "$tool" palette "$work/extra.pal.txt" "$work/refused.pal"
expect_refusal "holds no entries" "$tool" palette "$work/empty.pal.txt" "$work/refused.pal"
expect_refusal "cannot be read" "$tool" palette "$work/missing.pal.txt" "$work/refused.pal"
expect_refusal "palette takes" "$tool" palette "$work/small.pal.txt"
[ -e "$work/refused.pal" ] && fail "a refused palette source wrote a file"

# --- pictures ---
printf '# two by two\n2 2\nFF0000 00ff00  # top row\n\n0000FF 123456\n' >"$work/pic.bmp.txt"
"$tool" bitmap "$work/pic.bmp.txt" "$work/pic.bmp" || fail "bitmap"
{
    printf 'BM'; le32 70; le32 0; le32 54; le32 40; le32 2; le32 2; printf '\x01\x00\x18\x00'; le32 0; le32 16
    le32 2835; le32 2835; le32 0; le32 0
    printf '\xff\x00\x00\x56\x34\x12\x00\x00'  # bottom row first, blue green red, padded to 8 bytes
    printf '\x00\x00\xff\x00\xff\x00\x00\x00'
} >"$work/pic-expected.bmp"
cmp -s "$work/pic.bmp" "$work/pic-expected.bmp" || fail "bitmap bytes: $(od -An -tx1 "$work/pic.bmp")"
printf '2 2\nFF0000 00FF00\n' >"$work/few-rows.bmp.txt"
printf '1 1\nFF0000\n000000\n' >"$work/many-rows.bmp.txt"
printf '2 1\nFF0000\n' >"$work/narrow-row.bmp.txt"
printf '1 1\nGG0000\n' >"$work/bad-colour.bmp.txt"
printf '0 1\n' >"$work/zero-side.bmp.txt"
printf '1025 1\n' >"$work/huge-side.bmp.txt"
expect_refusal "fewer pixels" "$tool" bitmap "$work/few-rows.bmp.txt" "$work/refused.bmp"
expect_refusal ":3: more than 1 rows" "$tool" bitmap "$work/many-rows.bmp.txt" "$work/refused.bmp"
expect_refusal ":2: expected 2 colours" "$tool" bitmap "$work/narrow-row.bmp.txt" "$work/refused.bmp"
expect_refusal ":2: expected 1 colours" "$tool" bitmap "$work/bad-colour.bmp.txt" "$work/refused.bmp"
expect_refusal ":1: expected \"WIDTH HEIGHT\"" "$tool" bitmap "$work/zero-side.bmp.txt" "$work/refused.bmp"
expect_refusal ":1: expected \"WIDTH HEIGHT\"" "$tool" bitmap "$work/huge-side.bmp.txt" "$work/refused.bmp"
[ -e "$work/refused.bmp" ] && fail "a refused picture source wrote a file"

"$tool" --help | grep -q "vorkpack extract PKG DIR" || fail "--help does not explain extract"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "vorkpack: all checks passed"
