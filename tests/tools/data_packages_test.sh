#!/usr/bin/env bash
# The build's data packages hold exactly their sources: "*.ndd.xml" and "*.qdd.xml" compiled (and dumping
# back to the same tree as the source), every other file byte for byte.
# Usage: data_packages_test.sh VORKPACK BIN_DIR DATA_DIR
set -euo pipefail
vorkpack=$1
bin=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_package() {
  local package=$1 sources=$2
  local out=$work/${package%.npk}
  "$vorkpack" extract "$bin/$package" "$out" >/dev/null
  local expected actual
  expected=$(cd "$sources" && find . -type f | sed -E 's#^\./##; s#\.(ndd|qdd)\.xml$#.\1#' | sort)
  actual=$(cd "$out" && find . -type f | sed 's|^\./||' | sort)
  if [ "$expected" != "$actual" ]; then
    echo "FAIL: $package holds [$actual], its sources give [$expected]"
    exit 1
  fi
  while IFS= read -r name; do
    case "$name" in
      *.ndd|*.qdd)
        "$vorkpack" compile "$sources/$name.xml" "$work/again" >/dev/null
        if ! cmp -s <("$vorkpack" dump "$out/$name") <("$vorkpack" dump "$work/again"); then
          echo "FAIL: $package: $name does not dump like its source"
          exit 1
        fi ;;
      *)
        cmp -s "$sources/$name" "$out/$name" || { echo "FAIL: $package: $name differs from its source"; exit 1; } ;;
    esac
  done <<< "$actual"
}

check_package Engine.npk "$data/engine"
check_package Quenor.npk "$data/game"
check_package QuenorVersion.npk "$data/version"
echo "1 passed, 0 failed"
