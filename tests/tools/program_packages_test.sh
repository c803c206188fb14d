#!/usr/bin/env bash
# The program's target packs the data packages it mounts: building it alone (as a Release build of the
# program alone does) repacks a package whose source was edited, so the program never runs stale data. Asks
# the build tool for the commands that building the target runs, without running any of them.
# Usage: program_packages_test.sh NINJA BUILD_DIR TARGET PACKAGE_FILE...
set -euo pipefail
ninja=$1
build=$2
target=$3
shift 3

commands=$("$ninja" -C "$build" -t commands "$target")
failed=0
for package in "$@"; do
  # The packing step names its package as the archive it creates.
  if ! grep -qE "vorkpack[^ ]* create \"?$(printf '%s' "$package" | sed 's/[.[\*^$]/\\&/g')\"? " <<<"$commands"; then
    echo "FAIL: building $target alone does not pack $package"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "ok: building $target packs $*"
exit "$failed"
