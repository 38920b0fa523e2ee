#!/usr/bin/env bash
# Help in a batch run, where nobody can be asked: a command that a document outside the
# installation's file areas carries is skipped with a warning, HELP's menu takes its answer from
# the command file, and a path number out of range fails the command: the run ends there.
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }

printf '.ID\n This document queues a command.\n:Q STATUS LIMITS\n:X touch ran\n.ENDINTRO\n' > queue
printf 'HELP "queue" P=4\nHELP\n\nHELP E=905\nHELP SECTIONS P=11\nHELP E=906\n' > jobs.cmd
"$kav" jobs.cmd < /dev/null > /dev/null && fail "batch run did not fail: $(cat jobs.LIS)"
grep -qx ' This document queues a command.' jobs.LIS || fail "document: $(cat jobs.LIS)"
grep -qx '>>> Command from QUEUE skipped: STATUS LIMITS' jobs.LIS || fail "no warning: $(cat jobs.LIS)"
grep -qx '>>> Command from QUEUE skipped: touch ran' jobs.LIS || fail "no warning: $(cat jobs.LIS)"
grep -q 'Program limits' jobs.LIS && fail "the queued command ran"
[ -e ran ] && fail "the system command ran"
[ "$(grep -cx ' Topics available:' jobs.LIS)" = 1 ] || fail "menu: $(cat jobs.LIS)"
grep -qx 'Error <905> Installation file missing' jobs.LIS || fail "explanation: $(cat jobs.LIS)"
[ "$(tail -2 jobs.LIS)" = $'<5> PathNumber= 11 not in range 1 to 10\nKAV aborted (batch mode) 02:01:2026 at 03:04' ] ||
  fail "range: $(cat jobs.LIS)"
echo ok
