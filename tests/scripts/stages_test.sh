#!/usr/bin/env bash
# The stages of scripts/test (scripts/stages): every stage runs although one before it failed,
# a stage stops at its own first failing step, and the summary gives each stage's time and
# result, the closing line "N passed, N failed" and the worst stage's exit status.
# Usage: stages_test.sh REPOSITORY
set -uo pipefail
repository=$1
source "$(dirname "$0")/checks.sh"

cat >"$work/run" <<EOF
set -euo pipefail
source "$repository/scripts/stages"
two_steps() { false; touch "$work/after-false"; }
slow() { sleep 1; touch "$work/slow"; }
stage "first" touch "$work/first"
stage "stops at its first failing step" two_steps
stage "exits 8" bash -c 'exit 8'
stage "a second after" slow
stage "exits 3" bash -c 'exit 3'
stage_summary
echo "not reached when a stage failed"
EOF
output=$(bash "$work/run" 2>&1)
code=$?
echo "$output"

[ "$code" -eq 8 ] || fail "exit status $code, not the worst stage's (8)"
[ -e "$work/first" ] && [ -e "$work/slow" ] || fail "a stage after a failure did not run"
[ ! -e "$work/after-false" ] || fail "a stage went on after its failing step"
[ "$(printf '%s\n' "$output" | tail -n 1)" = "2 passed, 3 failed" ] ||
  fail "the last line is not '2 passed, 3 failed'"
grep -q '^== summary$' <<<"$output" || fail "no summary"
grep -Eq '^  first +0:0[0-9]  passed$' <<<"$output" || fail "no time and result for 'first'"
grep -Eq '^  stops at its first failing step +0:0[0-9]  failed \(exit 1\)$' <<<"$output" ||
  fail "no result for the stage that failed"
grep -Eq '^  exits 8 +0:0[0-9]  failed \(exit 8\)$' <<<"$output" || fail "no exit status 8"
grep -Eq '^  a second after +0:0[1-9]  passed$' <<<"$output" || fail "the slow stage's time"
! grep -q 'not reached' <<<"$output" || fail "the script went on after a failed summary"

finish stages
