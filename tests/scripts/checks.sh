# Sourced by the tests of the scripts: a scratch folder removed at exit ($work), and checks that
# are counted (fail) and end the test with a status (finish).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Notes a failed check with its message.
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Ends the test: 1 when a check failed, else 0 with what passed.
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "all $1 checks passed"
}
