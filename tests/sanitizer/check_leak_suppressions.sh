#!/usr/bin/env bash
# LeakSanitizer's suppressions hold back libdbus's own leak and nothing else:
#
#   check_leak_suppressions.sh LEAK_CHECK SUPPRESSIONS
#
# LEAK_CHECK is tests/sanitizer/LeakCheck.cpp built with the sanitizers.
set -uo pipefail
program=$1
suppressions=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAILED: $*" >&2; cat "$log" >&2; exit 1; }
# Runs the program with the suppressions (or the LSAN_OPTIONS given).
run() { LSAN_OPTIONS=${options-suppressions=$suppressions} ASAN_OPTIONS=detect_leaks=1 "$program" "$@" >/dev/null 2>"$log"; }

run || fail "nothing leaked, yet the run failed (is the suppressions file readable?)"
run dbus || fail "the leak inside libdbus was not held back"
options="" run dbus && fail "without the suppressions the leak inside libdbus passed: the check would prove nothing"
run ours && fail "a leak of our own passed with the suppressions"
grep -q "LeakSanitizer: detected memory leaks" "$log" || fail "the leak of our own failed without a leak report"
echo "passed: libdbus's leak is held back, ours is not"
