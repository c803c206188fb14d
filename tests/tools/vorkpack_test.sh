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

# A package of two entries, each "NAME" with its data, in the order given.
hand_package2() {
    local out=$1 name1=$2 data1=$3 name2=$4 data2=$5
    {
        printf '.npk\x02\x00\x00\x00'
        le32 $((16 + ${#data1} + ${#data2}))
        le32 512
        printf '%s%s' "$data1" "$data2"
        printf '%s' "$name1"
        head -c $((248 - ${#name1})) /dev/zero
        le32 16
        le32 ${#data1}
        printf '%s' "$name2"
        head -c $((248 - ${#name2})) /dev/zero
        le32 $((16 + ${#data1}))
        le32 ${#data2}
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

# Links already in the target folder are never followed: nothing is written through them, nothing at all.
mkdir -p "$work/outside" "$work/linked"
printf 'keep me' >"$work/outside/existing.txt"
ln -s "$work/outside" "$work/linked/sub"
hand_package2 "$work/through-folder.npk" "first.txt" "1" "sub/new.txt" "evil"
expect_refusal "symbolic link" "$tool" extract "$work/through-folder.npk" "$work/linked"
ln -s "$work/outside/existing.txt" "$work/linked/file.txt"
hand_package "$work/through-file.npk" "file.txt" "evil"
expect_refusal "symbolic link" "$tool" extract "$work/through-file.npk" "$work/linked"
[ "$(cat "$work/outside/existing.txt")" = "keep me" ] || fail "extract wrote through a link to a file"
[ "$(ls "$work/outside")" = "existing.txt" ] || fail "extract wrote through a link to a folder: $(ls "$work/outside")"
[ -e "$work/linked/first.txt" ] && fail "a refused extract wrote its first entry"

# An entry that is also a folder of a later one: refused before anything is written.
hand_package2 "$work/file-and-folder.npk" "a" "file" "a/b" "inside"
expect_refusal "also a folder" "$tool" extract "$work/file-and-folder.npk" "$work/file-and-folder"
[ -e "$work/file-and-folder" ] && fail "a refused extract wrote something"

# Control bytes in names: listed escaped, never extracted.
hand_package "$work/control.npk" $'bad\e[31mname\x01' "x"
"$tool" list "$work/control.npk" >"$work/control.txt" || fail "list of a name with control bytes"
grep -qF 'bad\x1B[31mname\x01' "$work/control.txt" || fail "control bytes not escaped in the listing: $(od -c "$work/control.txt" | head -3)"
LC_ALL=C grep -q $'\e' "$work/control.txt" && fail "the listing holds a raw escape byte"
expect_refusal "control byte in name" "$tool" extract "$work/control.npk" "$work/control"
[ -e "$work/control" ] && fail "a name with control bytes was extracted"

# A package that is a FIFO is refused at once instead of blocking.
mkfifo "$work/fifo.npk"
status=0
timeout 20 "$tool" list "$work/fifo.npk" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 124 ] && fail "list of a FIFO: status $status"
grep -q "not a regular file" "$work/stderr" || fail "list of a FIFO gave no reason: $(cat "$work/stderr")"

# --- definition sources ---
printf '<root>\n  <fonts dir="a"/>\n</root>\n' >"$work/ok.ndd.xml"
"$tool" compile "$work/ok.ndd.xml" "$work/ok.ndd" || fail "compile of attributes only"
printf '<root>\n  <fonts>\n    <dir>/usr/share/fonts</dir>\n  </fonts>\n</root>\n' >"$work/text.ndd.xml"
expect_refusal "text.ndd.xml:3: text inside an element" "$tool" compile "$work/text.ndd.xml" "$work/text.ndd"
printf '<root a="1">&amp;</root>\n' >"$work/entity.ndd.xml"
expect_refusal "entity.ndd.xml:1: text inside an element" "$tool" compile "$work/entity.ndd.xml" "$work/entity.ndd"
[ -e "$work/text.ndd" ] || [ -e "$work/entity.ndd" ] && fail "a refused definition source wrote a file"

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

# --- block meshes ---
# Two cells side by side: front and back of each, and the six sides no neighbour covers: ten faces of
# four corners and two triangles.
printf '# two blocks\n2 1 1 1 0 0\nXX\n' >"$work/pair.m3d.txt"
"$tool" mesh "$work/pair.m3d.txt" "$work/pair.m3d" || fail "mesh"
{ printf '.m3d\x02\x01\x00\x00'; le32 3; le32 40; le32 60; printf '\x00'; le32 2; } >"$work/pair-header"
cmp -s <(head -c 25 "$work/pair.m3d") "$work/pair-header" || fail "mesh header: $(head -c 25 "$work/pair.m3d" | od -An -tx1)"
# Header, indices, then three streams of usage, size and data (12, 12 and 8 bytes a vertex).
size=$(wc -c <"$work/pair.m3d")
[ "$size" -eq $((25 + 60 * 2 + 3 * 8 + 40 * (12 + 12 + 8))) ] || fail "mesh size $size"
printf '2 1 1 1 0 0\n..\n' >"$work/empty.m3d.txt"
printf '2 1 1 1 0\nXX\n' >"$work/short-header.m3d.txt"
printf '1 1 1 1 0 0\nXX\n' >"$work/wide-row.m3d.txt"
printf '1 2 1 1 0 0\nX\n' >"$work/few-rows.m3d.txt"
printf '300 1 1 1 0 0\nX\n' >"$work/huge.m3d.txt"
expect_refusal "fills no cell" "$tool" mesh "$work/empty.m3d.txt" "$work/refused.m3d"
expect_refusal ":1: expected" "$tool" mesh "$work/short-header.m3d.txt" "$work/refused.m3d"
expect_refusal ":2: a row is wider" "$tool" mesh "$work/wide-row.m3d.txt" "$work/refused.m3d"
expect_refusal "fewer rows" "$tool" mesh "$work/few-rows.m3d.txt" "$work/refused.m3d"
expect_refusal ":1: expected" "$tool" mesh "$work/huge.m3d.txt" "$work/refused.m3d"
[ -e "$work/refused.m3d" ] && fail "a refused mesh source wrote a file"

"$tool" --help | grep -q "vorkpack extract PKG DIR" || fail "--help does not explain extract"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "vorkpack: all checks passed"
