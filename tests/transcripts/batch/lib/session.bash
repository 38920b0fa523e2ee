# What every batch script starts with: the program under test as $kav, a fresh working directory
# $work (removed at exit) that is also HOME and TMPDIR, the fixed test clock, and fail().
# Sourced with the program's path as its argument.
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }
