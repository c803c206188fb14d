#!/usr/bin/env bash
# The build's data packages hold exactly their sources: "*.ndd.xml" and "*.qdd.xml" compiled (and dumping
# back to the same tree as the source), "*.pal.txt", "*.bmp.txt", "*.m3d.txt", "*.wav.txt", "*.map.txt",
# "*.swatch.txt" and "*.sheet.txt" compiled to the same palette, picture, mesh, sound (rendered through the
# build's effect word), map, swatch files or tile sheet again (and the map and swatch texts dump back to
# themselves), every other file byte for byte. The engine package must hold the console palette.
# Usage: data_packages_test.sh VORKPACK BIN_DIR DATA_DIR RENDER_EFFECT_WORD
set -euo pipefail
vorkpack=$1
bin=$2
data=$3
effects=$4  # the effect word the build renders "*.wav.txt" tunes through
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_package() {
  local package=$1 sources=$2
  local out=$work/${package%.npk}
  "$vorkpack" extract "$bin/$package" "$out" >/dev/null
  local expected actual
  expected=$(cd "$sources" && find . -type f | sed -E 's#^\./##; s#\.(ndd|qdd)\.xml$#.\1#; s#\.(pal|bmp|nm2|m3d|wav|dds)\.txt$#.\1#; s#^(.*)\.font\.txt$#\1.uv\n\1.dds#; s#\.map\.txt$#.map#; s#\.sheet\.txt$#.bmp#; s#\.gen\.txt$##; s#^(.*)\.swatch\.txt$#\1.col\n\1.cus\n\1.ani#' | sort)
  actual=$(cd "$out" && find . -type f | sed 's|^\./||' | sort)
  if [ "$expected" != "$actual" ]; then
    echo "FAIL: $package holds [$actual], its sources give [$expected]"
    exit 1
  fi
  while IFS= read -r name; do
    if [ -f "$sources/$name.gen.txt" ]; then
      # Generated content: generated again from its text, it must give the same bytes. The output keeps
      # the file's extension, as the build's does: a picture generator writes the format it names.
      "$vorkpack" gen "$sources/$name.gen.txt" "$work/again.${name##*.}" >/dev/null
      cmp -s "$out/$name" "$work/again.${name##*.}" || { echo "FAIL: $package: $name differs from a run of $name.gen.txt"; exit 1; }
      continue
    fi
    case "$name" in
      *.ndd|*.qdd)
        "$vorkpack" compile "$sources/$name.xml" "$work/again" >/dev/null
        # The same bytes dump the same; only files that differ are dumped (each dump is a sanitized
        # program's start, most of this check's time).
        if ! cmp -s "$out/$name" "$work/again" && ! cmp -s <("$vorkpack" dump "$out/$name") <("$vorkpack" dump "$work/again"); then
          echo "FAIL: $package: $name does not dump like its source"
          exit 1
        fi ;;
      *.uv)
        # A baked font: baked again from its description, it must give the same table and sheet.
        stem=${name%.uv}
        "$vorkpack" font "$sources/$stem.font.txt" "$work/again.uv" "$work/again.dds" >/dev/null
        cmp -s "$out/$name" "$work/again.uv" && cmp -s "$out/$stem.dds" "$work/again.dds" ||
          { echo "FAIL: $package: $name or its sheet differs from a bake of $stem.font.txt"; exit 1; } ;;
      *.dds)
        if [ -f "$sources/${name%.dds}.font.txt" ]; then
          :  # checked with its table
        elif [ -f "$sources/$name.txt" ]; then
          "$vorkpack" bitmap "$sources/$name.txt" "$work/again.dds" >/dev/null
          cmp -s "$out/$name" "$work/again.dds" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *.map)
        "$vorkpack" map "$sources/$name.txt" "$work/again" >/dev/null
        cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        "$vorkpack" map dump "$out/$name" "$work/again.txt" --like "$sources/$name.txt" >/dev/null
        cmp -s "$sources/$name.txt" "$work/again.txt" || { echo "FAIL: $package: $name does not dump back to its source"; exit 1; } ;;
      *.col)
        stem=${name%.col}
        "$vorkpack" swatch "$sources/$stem.swatch.txt" "$work/again.col" "$work/again.cus" "$work/again.ani" >/dev/null
        cmp -s "$out/$stem.col" "$work/again.col" && cmp -s "$out/$stem.cus" "$work/again.cus" && cmp -s "$out/$stem.ani" "$work/again.ani" ||
          { echo "FAIL: $package: the files of $stem.swatch.txt differ from its compiled source"; exit 1; }
        "$vorkpack" swatch dump "$out/$stem.col" "$out/$stem.cus" "$out/$stem.ani" "$work/again.txt" --like "$sources/$stem.swatch.txt" >/dev/null
        cmp -s "$sources/$stem.swatch.txt" "$work/again.txt" || { echo "FAIL: $package: $stem.swatch.txt does not dump back to itself"; exit 1; } ;;
      *.cus|*.ani)
        :  # checked with the collision file of their swatch
        ;;
      *.bmp)
        if [ -f "$sources/${name%.bmp}.sheet.txt" ]; then
          "$vorkpack" sheet "$sources/${name%.bmp}.sheet.txt" "$work/again" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled tile sheet"; exit 1; }
        elif [ -f "$sources/$name.txt" ]; then
          "$vorkpack" bitmap "$sources/$name.txt" "$work/again" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *.pal)
        if [ -f "$sources/$name.txt" ]; then
          if [ "${name##*.}" = pal ]; then compiler=palette; else compiler=bitmap; fi
          "$vorkpack" "$compiler" "$sources/$name.txt" "$work/again" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *.wav)
        if [ -f "$sources/$name.txt" ]; then
          "$vorkpack" tune compile "$sources/$name.txt" "$work/again.nm2" >/dev/null
          "$vorkpack" tune render "$work/again.nm2" "$work/again" --effects "$effects" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its rendered source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *.m3d)
        if [ -f "$sources/$name.txt" ]; then
          "$vorkpack" mesh "$sources/$name.txt" "$work/again" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *.nm2)
        if [ -f "$sources/$name.txt" ]; then
          "$vorkpack" tune compile "$sources/$name.txt" "$work/again" >/dev/null
          cmp -s "$out/$name" "$work/again" || { echo "FAIL: $package: $name differs from its compiled source"; exit 1; }
        else
          cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; }
        fi ;;
      *)
        cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; } ;;
    esac
  done <<< "$actual"
}

check_package Engine.npk "$data/engine"
# The palette every colour is drawn from: a RIFF palette of four rows of 16 entries.
"$vorkpack" extract "$bin/Engine.npk" "$work/palette" >/dev/null
palette=$work/palette/nes_palette_w_trans.pal
if [ ! -f "$palette" ]; then
  echo "FAIL: Engine.npk holds no nes_palette_w_trans.pal"
  exit 1
fi
header=$(head -c 24 "$palette" | od -An -tx1 | tr -d ' \n')
# "RIFF", size 272, "PAL ", "data", size 260, version 0x0300, 64 entries
if [ "$header" != "524946461001000050414c20646174610401000000034000" ] || [ "$(stat -c %s "$palette")" != 280 ]; then
  echo "FAIL: nes_palette_w_trans.pal has the header $header and $(stat -c %s "$palette") bytes"
  exit 1
fi
# Row 0, column 13 is the opaque black fades end in; row 1, column 13 the transparent entry.
entry() { od -An -tx1 -j $((24 + ($1 * 16 + $2) * 4)) -N 4 "$palette" | tr -d ' \n'; }
if [ "$(entry 0 13)" != 000000ff ] || [ "$(entry 1 13)" != 00000000 ]; then
  echo "FAIL: nes_palette_w_trans.pal: row 0 column 13 is $(entry 0 13), row 1 column 13 is $(entry 1 13)"
  exit 1
fi
check_package Quenor.npk "$data/game"
check_package QuenorVersion.npk "$data/version"
echo "1 passed, 0 failed"
