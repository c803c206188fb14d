#!/usr/bin/env bash
# Runs the font baker end to end on the fonts Debian ships (DejaVu's outlines, X11's 5x8 bitmap strike): its
# help, a small bake checked against the glyph-table format, characters the font lacks left out, a strike
# copied pixel for pixel with its leading and drawn glyphs, and refusals of bad input with a one-line reason
# (a FIFO for a font, a sheet that cannot be written, a strike the font lacks); then the picture compiler's
# DDS output with alpha.
# Usage: vorkpack_font_test.sh PATH-TO-VORKPACK
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_status() {
    local want=$1
    shift
    local status=0
    "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    if [ "$status" -ne "$want" ]; then
        fail "expected exit $want, got $status from: $* ($(cat "$work/stderr"))"
    elif [ "$want" -ne 0 ] && [ "$(wc -l <"$work/stderr")" -ne 1 ]; then
        fail "expected one line of reason from: $* (got: $(cat "$work/stderr"))"
    fi
}

le32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

expect_status 0 "$tool" font --help
grep -q "vorkpack font DESCRIPTION.font.txt OUT.uv OUT.dds" "$work/stdout" || fail "font --help does not show the usage"

if [ -r "$font" ]; then
    # "A", "B" and a code point DejaVu lacks (a private-use character): two records.
    expect_status 0 "$tool" font --font "$font" --size 10 --sheet 64x32 --chars "41-42 E000" "$work/ab.uv" "$work/ab.dds"
    [ "$(head -c 4 "$work/ab.uv")" = "font" ] || fail "the table does not start with \"font\""
    [ "$(le32_at "$work/ab.uv" 8)" = "2" ] || fail "expected 2 glyphs, the table says $(le32_at "$work/ab.uv" 8)"
    [ "$(stat -c %s "$work/ab.uv")" = "$((68 + 2 * 30))" ] || fail "the table's size does not match two records"
    [ "$(le32_at "$work/ab.uv" 12)" -gt 8 ] || fail "the line height is implausible"
    [ "$(stat -c %s "$work/ab.dds")" = "$((128 + 64 * 32 * 4))" ] || fail "the sheet is not a 64x32 32-bit DDS"
    # The same from a description file.
    printf 'font %s\nsize 10\nsheet 64 32\nchars 41-42\n' "$font" >"$work/ab.font.txt"
    expect_status 0 "$tool" font "$work/ab.font.txt" "$work/ab2.uv" "$work/ab2.dds"
    cmp -s "$work/ab.uv" "$work/ab2.uv" || fail "the description file bakes a different table"
    expect_status 1 "$tool" font --font "$font" --size 40 --sheet 8x8 "$work/big.uv" "$work/big.dds"
    [ ! -e "$work/big.uv" ] || fail "a failed bake left a table behind"
    # The sheet cannot be written (its folder is missing): the table written just before it goes too.
    status=0
    "$tool" font --font "$font" --size 10 --sheet 64x32 --chars "41-42" "$work/nosheet.uv" "$work/missing/nosheet.dds" 2>"$work/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "a sheet that cannot be written: status $status"
    grep -q "nosheet.dds cannot be written" "$work/stderr" || fail "a sheet that cannot be written gave no reason: $(cat "$work/stderr")"
    [ ! -e "$work/nosheet.uv" ] || fail "a bake whose sheet failed left its table behind"
else
    echo "skipping the bakes: $font is not installed" >&2
fi
# The automatic hinter keeps the apex of a small bold "A": its top row of ink is narrower than its
# bottom row (the font's own hinting turns it into a post on a bar at 8 pixels).
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
if [ -r "$mono" ]; then
    expect_status 0 "$tool" font --font "$mono" --size 8 --sheet 16x16 --chars 41 --hinting auto "$work/a.uv" "$work/a.dds"
    inked=$(od -An -v -tu1 -j 128 "$work/a.dds" | tr -s ' ' '\n' | grep -v '^$' |
        awk 'NR % 4 == 0 { row = int((NR / 4 - 1) / 16); if ($1 > 0) count[row]++ } END { for (r = 0; r < 16; r++) if (count[r] > 0) printf "%d ", count[r] }')
    top=$(echo "$inked" | awk '{ print $1 }')
    bottom=$(echo "$inked" | awk '{ print $NF }')
    [ -n "$top" ] && [ "$top" -lt "$bottom" ] || fail "the auto-hinted A has no apex (ink per row: $inked)"
fi

# A bitmap font (X11's misc-fixed 5x8 from xfonts-base, which scripts/setup installs) is copied from its
# strike pixel for pixel, with the strike's metrics; leading pads its line; a size it lacks and the
# automatic hinter are refused with a reason; a glyph drawn in the description stands in for the font's.
fixed=/usr/share/fonts/X11/misc/5x8.pcf.gz
# The sheet's alpha as rows of "#" (lit) and "." of the given width, its first ROWS rows, COLS columns.
sheet_rows() {
    od -An -v -tu1 -j 128 "$1" | tr -s ' ' '\n' | grep -v '^$' |
        awk -v w="$2" -v rows="$3" -v cols="$4" 'NR % 4 == 0 { i = NR / 4 - 1; r = int(i / w); c = i % w
            if (r < rows && c < cols) line[r] = line[r] ($1 > 0 ? "#" : ".") }
            END { for (r = 0; r < rows; r++) print line[r] }' | tr '\n' ' '
}
if [ -r "$fixed" ]; then
    expect_status 0 "$tool" font --font "$fixed" --size 8 --sheet 16x16 --chars 41 "$work/f.uv" "$work/f.dds"
    [ "$(le32_at "$work/f.uv" 12)" = "8" ] || fail "the strike's line is 8 rows, the table says $(le32_at "$work/f.uv" 12)"
    [ "$(le32_at "$work/f.uv" 16)" = "7" ] || fail "the strike's ascent is 7 rows, the table says $(le32_at "$work/f.uv" 16)"
    [ "$(le32_at "$work/f.uv" 70)" = "5" ] || fail "the strike's A is 5 columns, the table says $(le32_at "$work/f.uv" 70)"
    [ "$(le32_at "$work/f.uv" 90)$(le32_at "$work/f.uv" 94)" = "00" ] || fail "the strike's A has space before or after its cell"
    want='..... .##.. #..#. #..#. ####. #..#. #..#. ..... '
    got=$(sheet_rows "$work/f.dds" 16 8 5)
    [ "$got" = "$want" ] || fail "the strike's A is not copied pixel for pixel: $got"
    # Two rows of leading: one above the glyphs, one below.
    expect_status 0 "$tool" font --font "$fixed" --size 8 --leading 2 --sheet 16x16 --chars 41 "$work/l.uv" "$work/l.dds"
    [ "$(le32_at "$work/l.uv" 12) $(le32_at "$work/l.uv" 16)" = "10 8" ] || fail "leading 2 gives line and ascent $(le32_at "$work/l.uv" 12) $(le32_at "$work/l.uv" 16)"
    got=$(sheet_rows "$work/l.dds" 16 10 5)
    [ "$got" = "..... $want..... " ] || fail "leading 2 does not put the A one row down: $got"
    expect_status 1 "$tool" font --font "$fixed" --size 9 "$work/x.uv" "$work/x.dds"
    grep -q "without a strike of 9 pixels (it has 8)" "$work/stderr" || fail "a missing strike gave no sizes: $(cat "$work/stderr")"
    [ ! -e "$work/x.uv" ] || fail "a missing strike left a table behind"
    expect_status 1 "$tool" font --font "$fixed" --size 8 --hinting auto "$work/x.uv" "$work/x.dds"
    grep -q "bitmap font" "$work/stderr" || fail "the automatic hinter on a bitmap font gave no reason: $(cat "$work/stderr")"
    # A drawn glyph: in place of the font's full stop, and added where the font lacks the character.
    printf 'font %s\nsize 8\nsheet 16 16\nchars 2E\nglyph 2E ..... ..... ..... ..... ..... .XX.. .XX.. .....\n' "$fixed" >"$work/d.font.txt"
    expect_status 0 "$tool" font "$work/d.font.txt" "$work/d.uv" "$work/d.dds"
    got=$(sheet_rows "$work/d.dds" 16 8 5)
    [ "$got" = "..... ..... ..... ..... ..... .##.. .##.. ..... " ] || fail "the drawn full stop is not baked as drawn: $got"
    expect_status 0 "$tool" font --font "$fixed" --size 8 --sheet 16x16 --chars 41 --glyph "E000 XXX X.X XXX X.X XXX X.X XXX ..." "$work/e.uv" "$work/e.dds"
    [ "$(le32_at "$work/e.uv" 8)" = "2" ] || fail "a drawn character the font lacks is not added: $(le32_at "$work/e.uv" 8) glyphs"
    [ "$(le32_at "$work/e.uv" 100)" = "3" ] || fail "a drawn character is not as wide as its rows: $(le32_at "$work/e.uv" 100)"
    expect_status 1 "$tool" font --font "$fixed" --size 8 --glyph "2E ..... .XX.. .XX.." "$work/x.uv" "$work/x.dds"
    grep -q "has 3 rows, but the font's line at 8 pixels has 8" "$work/stderr" || fail "a drawn glyph of the wrong height gave no reason: $(cat "$work/stderr")"
else
    echo "skipping the bitmap bakes: $fixed is not installed" >&2
fi
expect_status 2 "$tool" font --font "$font" --glyph "2E ..X. .X" "$work/x.uv" "$work/x.dds"
expect_status 2 "$tool" font --font "$font" --glyph "2E ..#. ..#." "$work/x.uv" "$work/x.dds"
expect_status 2 "$tool" font --font "$font" --leading 65 "$work/x.uv" "$work/x.dds"
expect_status 2 "$tool" font --font "$font" --hinting sideways "$work/x.uv" "$work/x.dds"
expect_status 1 "$tool" font --font "$work/missing.ttf" "$work/x.uv" "$work/x.dds"
# A font that is a FIFO is refused at once instead of waiting for a writer.
mkfifo "$work/fifo.ttf"
expect_status 1 timeout 20 "$tool" font --font "$work/fifo.ttf" "$work/x.uv" "$work/x.dds"
grep -q "not a regular file" "$work/stderr" || fail "a FIFO font gave no reason: $(cat "$work/stderr")"
expect_status 2 "$tool" font --font "$font" --size 1000 "$work/x.uv" "$work/x.dds"
expect_status 2 "$tool" font --font "$font" --chars "zz" "$work/x.uv" "$work/x.dds"
expect_status 2 "$tool" font "$work/x.uv"
printf 'font %s\nweight bold\n' "$font" >"$work/bad.font.txt"
expect_status 1 "$tool" font "$work/bad.font.txt" "$work/x.uv" "$work/x.dds"

# Pictures with alpha as DDS.
printf '2 1\nFF000080 00FF00\n' >"$work/p.dds.txt"
expect_status 0 "$tool" bitmap "$work/p.dds.txt" "$work/p.dds"
[ "$(stat -c %s "$work/p.dds")" = "$((128 + 8))" ] || fail "the picture DDS has the wrong size"
[ "$(od -An -tx1 -j 128 -N 8 "$work/p.dds" | tr -d ' \n')" = "0000ff8000ff00ff" ] || fail "the picture DDS pixels are not BGRA"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "vorkpack font: all checks passed"
