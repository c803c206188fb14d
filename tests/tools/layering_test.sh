#!/usr/bin/env bash
# Keeps the libraries layered: a source file may include headers of its own library and of the engine
# libraries below it, never of one above, and nothing in engine/ includes a header of game/. Headers are
# included by file name (every library folder is a public include folder), so a header belongs to the
# folder that holds it. A library folder missing from the order below fails too, so a new one gets its
# place on purpose.
# Usage: layering_test.sh SOURCE_DIR
set -euo pipefail
root=$1
cd "$root"

# The engine's libraries from the bottom up. Libraries on one line form one layer and may include one
# another: the application makes the default menus and the menus reach back to the application.
layers=(
  "core"
  "platform"
  "data"
  "loc"
  "render"
  "audio"
  "input"
  "entity"
  "render_assets"
  "collision"
  "dialog"
  "components"
  "logic"
  "app menus"
)

declare -A rank=()
for i in "${!layers[@]}"; do
  for lib in ${layers[$i]}; do rank[engine/$lib]=$i; done
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Which library folder holds each header.
declare -A owner=()
for dir in engine/*/ game/*/; do
  [ -d "$dir" ] || continue
  lib=${dir%/}
  if [[ $lib == engine/* && -z ${rank[$lib]+set} ]]; then
    fail "$lib has no place in the layer order of $0"
    continue
  fi
  for header in "$lib"/*.h; do
    [ -e "$header" ] || continue
    name=${header##*/}
    if [ -n "${owner[$name]+set}" ]; then
      fail "$name is in both ${owner[$name]} and $lib: an include by file name cannot tell them apart"
    fi
    owner[$name]=$lib
  done
done

# Every include line of the engine's sources, read in one pass.
include_re='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  [[ $hit =~ $include_re ]] || continue
  file=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]} name=${BASH_REMATCH[3]##*/}
  lib=${file%/*}
  mine=${rank[$lib]:-}
  [ -n "$mine" ] || continue  # a folder already reported above
  theirs=${owner[$name]:-}
  [ -n "$theirs" ] || continue  # a system or third-party header
  if [[ $theirs == game/* ]]; then
    fail "$file:$line includes $name of $theirs: the engine reaches the game only through installed creators and hooks"
  elif [ "${rank[$theirs]}" -gt "$mine" ]; then
    fail "$file:$line includes $name of $theirs, which is above $lib"
  fi
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' engine/*/*.h engine/*/*.cpp || true)

if [ "$failures" -gt 0 ]; then
  echo "$failures layering fault(s)"
  exit 1
fi
echo "Every include runs down the layers."
