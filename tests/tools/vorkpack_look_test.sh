#!/usr/bin/env bash
# The look's generators end to end: each command's help; the console palette from the colour model with
# the header and the entries the engine's palette test names; the NTSC look-up image from that palette
# file equal byte for byte to the one from the model; the darkest fade all black; the meshes' counts;
# every computed picture at its size and the same bytes on a second run; "gen" running what its text
# names; refusals with one line of reason.
# Usage: vorkpack_look_test.sh PATH-TO-VORKPACK
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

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
hex_at() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

for command in ntsc crtmesh texgen gen; do
    expect_status 0 "$tool" "$command" --help
    grep -q "vorkpack $command" "$work/stdout" || fail "$command --help does not show its usage"
done

# The palette: "RIFF", 272, "PAL ", "data", 260, version 0x0300, 64 entries; grey 101 first; row 1
# column 13 black and transparent, row 0 column 13 black and opaque; padding opaque black.
expect_status 0 "$tool" ntsc palette "$work/p.pal"
[ "$(hex_at "$work/p.pal" 0 24)" = "524946461001000050414c20646174610401000000034000" ] || fail "palette header $(hex_at "$work/p.pal" 0 24)"
[ "$(stat -c %s "$work/p.pal")" = 280 ] || fail "palette size $(stat -c %s "$work/p.pal")"
entry() { hex_at "$work/p.pal" $((24 + ($1 * 16 + $2) * 4)) 4; }
[ "$(entry 0 0)" = 656565ff ] || fail "entry 0,0 is $(entry 0 0)"
[ "$(entry 0 13)" = 000000ff ] || fail "entry 0,13 is $(entry 0 13)"
[ "$(entry 1 13)" = 00000000 ] || fail "entry 1,13 is $(entry 1 13)"
[ "$(entry 2 0)" = ffffffff ] || fail "entry 2,0 is $(entry 2 0)"
[ "$(entry 3 14)" = 000000ff ] || fail "entry 3,14 is $(entry 3 14)"

# The palette card: a 24-bit BMP of 256 x 240 whatever its name, the model's colours in swatches on black
# (row 0 column 0 the grey 101, row 2 column 0 white), bottom row first.
expect_status 0 "$tool" ntsc card "$work/card.pal"
[ "$(hex_at "$work/card.pal" 0 2)" = 424d ] || fail "the card is no BMP"
[ "$(le32_at "$work/card.pal" 18)" = 256 ] && [ "$(le32_at "$work/card.pal" 22)" = 240 ] || fail "the card is not 256 x 240"
card_pixel() { hex_at "$work/card.pal" $((54 + (239 - $2) * 768 + $1 * 3)) 3; }
[ "$(card_pixel 10 30)" = 656565 ] || fail "the card's row 0 column 0 is $(card_pixel 10 30)"
[ "$(card_pixel 10 134)" = ffffff ] || fail "the card's row 2 column 0 is $(card_pixel 10 134)"
[ "$(card_pixel 0 0)" = 000000 ] || fail "the card's margin is $(card_pixel 0 0)"

# The look-up image read back through the palette file is the model's own; it is 1024 x 32 of 32 bits.
expect_status 0 "$tool" ntsc lut "$work/model.dds"
expect_status 0 "$tool" ntsc lut "$work/file.dds" --palette "$work/p.pal"
cmp -s "$work/model.dds" "$work/file.dds" || fail "the look-up image from the palette file differs from the model's"
[ "$(stat -c %s "$work/model.dds")" = $((128 + 1024 * 32 * 4)) ] || fail "look-up image size $(stat -c %s "$work/model.dds")"
[ "$(le32_at "$work/model.dds" 12)" = 32 ] && [ "$(le32_at "$work/model.dds" 16)" = 1024 ] || fail "look-up image is not 1024 x 32"
# Darkened by four rows every colour falls to the black below row 0.
expect_status 0 "$tool" ntsc fade 4 "$work/fade4.dds"
if od -An -tx1 -v -j128 "$work/fade4.dds" | tr -s ' \n' '\n' | grep -v '^$' | paste - - - - | grep -qv '^00	00	00	ff$'; then
    fail "the four-row fade holds a colour other than opaque black"
fi
expect_status 0 "$tool" ntsc fade 0 "$work/fade0.dds"
cmp -s "$work/fade0.dds" "$work/fade4.dds" && fail "the fade of no rows is the same as four rows"
expect_status 2 "$tool" ntsc fade 5 "$work/x.dds"
expect_status 2 "$tool" ntsc fade two "$work/x.dds"
expect_status 2 "$tool" ntsc palette "$work/x.pal" --tint
expect_status 2 "$tool" ntsc lut "$work/x.dds" --colour 3
expect_status 1 "$tool" ntsc lut "$work/x.dds" --palette "$work/missing.pal"

# Meshes: the glass is a grid of 33 x 25 vertices and 32 x 24 x 2 triangles; the casing 4 sides of 3 faces:
# the slope 96 cells along its side and 2 across, the front 96 along and 10 across (8 fine rows and 2 wide
# ones), the outer side 12 along and 2 across.
expect_status 0 "$tool" crtmesh screen "$work/s.m3d"
[ "$(hex_at "$work/s.m3d" 0 6)" = 2e6d33640201 ] || fail "the screen mesh is not an .m3d 2.1"
[ "$(le32_at "$work/s.m3d" 8)" = 3 ] && [ "$(le32_at "$work/s.m3d" 12)" = 825 ] && [ "$(le32_at "$work/s.m3d" 16)" = 4608 ] ||
    fail "screen counts $(le32_at "$work/s.m3d" 8) $(le32_at "$work/s.m3d" 12) $(le32_at "$work/s.m3d" 16)"
expect_status 0 "$tool" crtmesh screen "$work/s2.m3d" --columns 4 --rows 2
[ "$(le32_at "$work/s2.m3d" 12)" = 15 ] || fail "a 4 x 2 glass has $(le32_at "$work/s2.m3d" 12) vertices"
expect_status 0 "$tool" crtmesh monitor "$work/m.m3d"
[ "$(le32_at "$work/m.m3d" 12)" = 5588 ] && [ "$(le32_at "$work/m.m3d" 16)" = 28224 ] ||
    fail "casing counts $(le32_at "$work/m.m3d" 12) $(le32_at "$work/m.m3d" 16)"
expect_status 2 "$tool" crtmesh screen "$work/x.m3d" --rows 0
expect_status 2 "$tool" crtmesh monitor "$work/x.m3d" --bulge 1
expect_status 2 "$tool" crtmesh dome "$work/x.m3d"

# Computed pictures: a .dds of the kind's size, the same bytes again; a .bmp of 24 bits.
for kind in scanlines:12:32 filmgrain:128:128 ntschack:12:3 tunerback:64:128 tunerball:16:16 testcard:256:240 mottled:256:256 \
            starfield:256:256 lasergrid:64:64 glow:128:128; do
    IFS=: read -r name width height <<<"$kind"
    expect_status 0 "$tool" texgen "$name" "$work/$name.dds"
    expect_status 0 "$tool" texgen "$name" "$work/$name.again.dds"
    cmp -s "$work/$name.dds" "$work/$name.again.dds" || fail "$name differs between two runs"
    [ "$(le32_at "$work/$name.dds" 12)" = "$height" ] && [ "$(le32_at "$work/$name.dds" 16)" = "$width" ] || fail "$name is not $width x $height"
done
expect_status 0 "$tool" texgen tunerball "$work/ball.bmp" --size 8
[ "$(hex_at "$work/ball.bmp" 0 2)" = 424d ] && [ "$(le32_at "$work/ball.bmp" 18)" = 8 ] || fail "the ball as an 8 x 8 BMP"
expect_status 0 "$tool" texgen filmgrain "$work/g2.dds" --seed 2
cmp -s "$work/filmgrain.dds" "$work/g2.dds" && fail "another seed gives the same grain"
expect_status 2 "$tool" texgen sparkles "$work/x.dds"
expect_status 2 "$tool" texgen filmgrain "$work/x.dds" --width 5
expect_status 2 "$tool" texgen scanlines "$work/x.dds" --width 5000

# "gen" runs the generator its text names, with the output after the positional words.
printf '# a fade\n\n  ntsc fade 4   # four rows\n' >"$work/fade.gen.txt"
expect_status 0 "$tool" gen "$work/fade.gen.txt" "$work/gen.dds"
cmp -s "$work/gen.dds" "$work/fade4.dds" || fail "gen of \"ntsc fade 4\" differs from the command"
printf 'crtmesh screen --columns 4 --rows 2\n' >"$work/mesh.gen.txt"
expect_status 0 "$tool" gen "$work/mesh.gen.txt" "$work/gen.m3d"
cmp -s "$work/gen.m3d" "$work/s2.m3d" || fail "gen of a screen with options differs from the command"
# A palette named relative to the text: its text form or the compiled file give the same fade.
mkdir -p "$work/sub"
for n in $(seq 0 63); do echo "$(( (n * 37) % 256 )) $(( (n * 91) % 256 )) $(( (n * 53) % 256 )) 255"; done >"$work/near.pal.txt"
printf 'ntsc fade 1 --palette ../near.pal.txt\n' >"$work/sub/fade.gen.txt"
expect_status 0 "$tool" gen "$work/sub/fade.gen.txt" "$work/text.dds"
expect_status 0 "$tool" palette "$work/near.pal.txt" "$work/near.pal"
expect_status 0 "$tool" ntsc fade 1 "$work/file.dds" --palette "$work/near.pal"
cmp -s "$work/text.dds" "$work/file.dds" || fail "a fade from a palette text differs from one from its compiled file"
cmp -s "$work/text.dds" "$work/fade4.dds" && fail "a fade from another palette is the model's"
printf 'create x\n' >"$work/bad.gen.txt"
expect_status 1 "$tool" gen "$work/bad.gen.txt" "$work/x"
printf '# nothing\n' >"$work/empty.gen.txt"
expect_status 1 "$tool" gen "$work/empty.gen.txt" "$work/x"
expect_status 2 "$tool" gen "$work/empty.gen.txt"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
