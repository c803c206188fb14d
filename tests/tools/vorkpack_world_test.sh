#!/usr/bin/env bash
# vorkpack's world commands end to end: map, swatch and sheet texts compile, dump back to the same text
# (text -> files -> text), and wrong texts and damaged files are refused with the documented exit codes.
# Usage: vorkpack_world_test.sh VORKPACK DATA_DIR
set -uo pipefail
vorkpack=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expect_exit() {  # expect_exit CODE WHAT COMMAND...
  local code=$1 what=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$code" ] || fail "$what: exit $got, expected $code ($(cat "$work/err"))"
}

for command in map swatch sheet; do
  expect_exit 0 "$command --help" "$vorkpack" "$command" --help
  grep -q "usage: vorkpack $command" "$work/out" || fail "$command --help prints no usage"
done
expect_exit 2 "map without arguments" "$vorkpack" map
expect_exit 2 "map with one argument" "$vorkpack" map "$data/Trial.map.txt"
expect_exit 2 "swatch dump with three arguments" "$vorkpack" swatch dump a b c

# Swatch: text -> three files -> the same text; and the files the map checks against.
cp "$data/TrialTiles.swatch.txt" "$work/"
expect_exit 0 "swatch compile" "$vorkpack" swatch "$work/TrialTiles.swatch.txt" "$work/t.col" "$work/t.cus" "$work/t.ani"
expect_exit 0 "swatch dump" "$vorkpack" swatch dump "$work/t.col" "$work/t.cus" "$work/t.ani" "$work/back.swatch.txt" --like "$work/TrialTiles.swatch.txt"
cmp -s "$work/TrialTiles.swatch.txt" "$work/back.swatch.txt" || fail "the swatch text does not come back byte for byte"
# Grid characters for numbers without a name, quoted names with escapes, a bare dump compiling back.
cat >"$work/odd.swatch.txt" <<'TEXT'
version 2 7
size 3 2
type 0 77
type 1 200

collision
#0.
1~V

animation "a \"b\"\n" 0.125 random -1 2 3 -4

custom "c"
entry "e" 1 2 "<X/>"
TEXT
expect_exit 0 "odd swatch compile" "$vorkpack" swatch "$work/odd.swatch.txt" "$work/o.col" "$work/o.cus" "$work/o.ani"
expect_exit 0 "odd swatch dump" "$vorkpack" swatch dump "$work/o.col" "$work/o.cus" "$work/o.ani" "$work/odd.back.txt"
cmp -s "$work/odd.swatch.txt" "$work/odd.back.txt" || fail "a swatch with unnamed numbers and escapes does not come back ($(diff "$work/odd.swatch.txt" "$work/odd.back.txt"))"
[ "$(od -An -tx1 -N 10 "$work/o.col" | tr -d ' ')" = 02070200000003000000 ] || fail "the collision file's header is not version 2.7, A 2, B 3"
bad_swatch() {  # bad_swatch WHAT TEXT
  printf '%b' "$2" >"$work/bad.swatch.txt"
  expect_exit 1 "$1" "$vorkpack" swatch "$work/bad.swatch.txt" "$work/b.col" "$work/b.cus" "$work/b.ani"
  [ -e "$work/b.col" ] && fail "$1: a collision file was written"
  grep -q "line" "$work/err" || grep -q "size" "$work/err" || fail "$1: the reason names no line ($(cat "$work/err"))"
}
bad_swatch "a grid character without a type" 'size 2 1\ncollision\n#Z\n'
bad_swatch "a short grid row" 'size 2 1\ncollision\n#\n'
bad_swatch "missing grid rows" 'size 2 2\ncollision\n##\n'
bad_swatch "an entry before its custom tile" 'size 1 1\ncollision\n.\nentry "e" 0 0\n'
bad_swatch "an unclosed quote" 'size 1 1\ncollision\n.\ncustom "door\n'
bad_swatch "odd frame numbers" 'size 1 1\ncollision\n.\nanimation "w" 1 0 0 1\n'
bad_swatch "no size" 'collision\n'
head -c 12 "$work/t.cus" >"$work/cut.cus"
expect_exit 1 "dump of a cut custom-tile file" "$vorkpack" swatch dump "$work/t.col" "$work/cut.cus" "$work/t.ani" "$work/x.txt"
[ -e "$work/x.txt" ] && fail "a dump of a damaged swatch wrote text"

# Map: text -> map -> the same text, and a bare dump (its own characters) compiling to the same bytes.
cp "$data/Trial.map.txt" "$work/"
expect_exit 0 "map compile" "$vorkpack" map "$work/Trial.map.txt" "$work/t.map"
expect_exit 0 "map dump" "$vorkpack" map dump "$work/t.map" "$work/back.map.txt" --like "$work/Trial.map.txt"
cmp -s "$work/Trial.map.txt" "$work/back.map.txt" || fail "the map text does not come back byte for byte ($(diff "$work/Trial.map.txt" "$work/back.map.txt" | head -5))"
expect_exit 0 "bare map dump" "$vorkpack" map dump "$work/t.map" "$work/bare.map.txt"
expect_exit 0 "bare map compile" "$vorkpack" map "$work/bare.map.txt" "$work/bare.map"
cmp -s "$work/t.map" "$work/bare.map" || fail "a bare dump does not compile to the same map"
[ "$(od -An -tx1 -N 14 "$work/t.map" | tr -d ' ')" = 0501100000000e00000003000000 ] || fail "the map file does not start with version 5.1, 16, 14, 3"
bad_map() {  # bad_map WHAT TEXT
  printf '%b' "$2" >"$work/bad.map.txt"
  expect_exit 1 "$1" "$vorkpack" map "$work/bad.map.txt" "$work/b.map"
  [ -e "$work/b.map" ] && fail "$1: a map file was written"
  grep -q "line" "$work/err" || fail "$1: the reason names no line ($(cat "$work/err"))"
}
grid=$(printf '%.0s................\\n' $(seq 14))
bad_map "a character without a tile line" "size 16 14 1\ntile . plain 0 0\nchunk 0 0\nlayer 0\n$(printf '%.0s................\\n' $(seq 13))...X............\nend\n"
bad_map "a collision type the swatch does not give" "swatch 0 TrialTiles.swatch.txt\ntile # plain 1 0 Ledge\n"
bad_map "one tile under two characters" "tile # plain 1 0\ntile X plain 1 0\n"
bad_map "one character for two tiles" "tile # plain 1 0\ntile # plain 2 0\n"
bad_map "chunk bytes before version 5" "map 4 4\nchunk 0 0\nbytes 1 2 3 4 5 6 7 8 9\nend\n"
bad_map "a chunk without end" "tile . plain 0 0\nchunk 0 0\nlayer 1\n$grid"
bad_map "a short layer" "size 16 14 3\ntile . plain 0 0\nchunk 0 0\nlayer 1\n................\nend\n"
bad_map "a layer beyond the size" "size 16 14 2\nchunk 0 0\nlayer 2\n$grid""end\n"
bad_map "an instance id not in hex" "chunk 0 0\ninstance 12\nend\n"
bad_map "a column beyond a signed byte" "tile # plain 128 0\n"
bad_map "properties without a region" "properties \"<A/>\"\n"
bad_map "an unknown statement" "room 0 0\n"
head -c 300 "$work/t.map" >"$work/cut.map"
expect_exit 1 "dump of a cut map" "$vorkpack" map dump "$work/cut.map" "$work/x.txt"
[ -e "$work/x.txt" ] && fail "a dump of a damaged map wrote text"

# Tile sheet: an 8-bit BMP whose palette is the palette lines' colours in their order.
expect_exit 0 "sheet compile" "$vorkpack" sheet "$data/TrialTiles.sheet.txt" "$work/t.bmp"
[ "$(od -An -tu2 -j 28 -N 2 "$work/t.bmp" | tr -d ' ')" = 8 ] || fail "the sheet is not 8 bits a pixel"
[ "$(od -An -tu4 -j 46 -N 4 "$work/t.bmp" | tr -d ' ')" = 16 ] || fail "the sheet's palette does not hold its 16 colours"
[ "$(od -An -tx1 -j 54 -N 8 "$work/t.bmp" | tr -d ' ')" = ff00ff0010101000 ] || fail "the first palette entries are not FF00FF and 101010 (blue, green, red, 0)"
bad_sheet() {  # bad_sheet WHAT TEXT
  printf '%b' "$2" >"$work/bad.sheet.txt"
  expect_exit 1 "$1" "$vorkpack" sheet "$work/bad.sheet.txt" "$work/b.bmp"
  [ -e "$work/b.bmp" ] && fail "$1: a sheet was written"
}
bad_sheet "a sheet of plain colours" "8 8\n$(printf '%.0sFF00FF FF00FF FF00FF FF00FF FF00FF FF00FF FF00FF FF00FF\\n' $(seq 8))"
bad_sheet "a side of part of a cell" "8 4\npalette\nm FF00FF\npixels\n$(printf '%.0smmmmmmmm\\n' $(seq 4))"

[ "$failed" = 0 ] && echo "vorkpack world commands: all passed"
exit "$failed"
