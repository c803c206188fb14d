#!/usr/bin/env bash
# The heap hunt's gdb run ends with the status of the program it ran, as a shell reports it, and says
# where the program ended, however the program ended: an exit, a signal gdb stops it at (SIGSEGV,
# SIGABRT), or one no process can catch (SIGKILL, as the kernel's out-of-memory killer sends), which
# leaves gdb no signal information to read.
# Usage: hunt_heap_gdb_test.sh SOURCE_DIR. Exits 77 (skipped) without gdb.
set -uo pipefail
root=$1
if ! command -v gdb >/dev/null; then
  echo "no gdb here: skipped"
  exit 77
fi
failures=0
check() {
  local what=$1 program=$2 expected=$3
  local log status
  log=$(bash "$root/scripts/hunt-heap-gdb" bash -c "$program" 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $what: status $status, expected $expected"
    echo "$log"
    failures=$((failures + 1))
  elif ! grep -q "^hunt-heap: where the program ended, status $expected\$" <<<"$log"; then
    echo "FAIL $what: no line saying where the program ended with status $expected"
    echo "$log"
    failures=$((failures + 1))
  else
    echo "ok $what: status $status"
  fi
}
check "a clean exit" 'exit 0' 0
check "a failed exit" 'exit 3' 3
check "SIGSEGV" 'kill -SEGV $$' 139
check "SIGABRT" 'kill -ABRT $$' 134
check "SIGKILL" 'kill -KILL $$' 137
exit $((failures > 0))
