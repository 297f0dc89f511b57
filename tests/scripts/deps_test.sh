#!/usr/bin/env bash
# scripts/deps while another package manager holds a lock: it says so and waits (the package
# lists' lock of apt-get update, then the package database's of apt-get install), prints one
# line per step, and names the log with apt's own output when a step fails (here: a package
# that does not exist). apt runs for real, on a private copy of the package state
# (APT_CONFIG) with no package sources, so that the machine's own is never locked or changed.
# Needs root, as apt-get install does. Usage: deps_test.sh REPOSITORY
set -uo pipefail
repository=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: apt-get install needs root"; exit 77; }
command -v python3 >/dev/null || { echo "skipped: no python3 to hold a lock"; exit 77; }
source "$(dirname "$0")/checks.sh"

mkdir -p "$work/dpkg" "$work/state/lists/partial" "$work/cache/archives/partial" \
  "$work/sources.d" "$work/log"
cp /var/lib/dpkg/status "$work/dpkg/"
: >"$work/sources.list"
cat >"$work/apt.conf" <<EOF
Dir::State "$work/state";
Dir::State::status "$work/dpkg/status";
Dir::Cache "$work/cache";
Dir::Etc::sourcelist "$work/sources.list";
Dir::Etc::sourceparts "$work/sources.d";
Dir::Log "$work/log";
EOF

for lock in state/lists/lock dpkg/lock-frontend; do
  echo "--- $lock held for 4 s"
  # Held as dpkg and apt hold it (a POSIX record lock); the holder says when it has it.
  python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("locked", flush=True)
time.sleep(4)' "$work/$lock" >"$work/holder" &
  holder=$!
  for _ in $(seq 50); do grep -q locked "$work/holder" && break; sleep 0.1; done
  start=$SECONDS
  output=$(TMPDIR=$work APT_CONFIG=$work/apt.conf VORN_APT_WAIT=60 \
    "$repository/scripts/deps" spelkalaset-no-such-package 2>&1)
  code=$?
  wait "$holder"
  echo "$output"
  [ "$code" -eq 1 ] || fail "$lock: exit status $code, not 1"
  [ $((SECONDS - start)) -ge 3 ] || fail "$lock: did not wait for the lock"
  grep -q "waiting for it, up to [0-9]* s" <<<"$output" || fail "$lock: did not say it waits"
  grep -q "held by process $holder (python3)" <<<"$output" || fail "$lock: the holder not named"
  grep -q '^Updating the package lists \.\.\. ' <<<"$output" || fail "$lock: no line for the update"
  grep -q '^Installing them .* \.\.\. ' <<<"$output" && grep -q 'failed (exit 100)$' <<<"$output" ||
    fail "$lock: no line for the failed install"
  [ "$(wc -l <<<"$output")" -le 8 ] || fail "$lock: more than a line or two per step"
  log=$(sed -n "s/^apt-get's output is in //p" <<<"$output")
  [ -n "$log" ] && grep -q 'Unable to locate package spelkalaset-no-such-package' "$log" ||
    fail "$lock: the log named is not apt's output"
  grep -q '^E: Unable to locate package' <<<"$output" || fail "$lock: apt's error not shown"
done

finish deps
