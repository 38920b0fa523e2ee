#!/usr/bin/env bash
# A batch run: the listing receives the output and stops at the first failing command; a second
# run appends; the scratch directory is gone afterwards; a listing that would be the command file
# itself is refused.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf 'ZZZZ\nNEVERRUN\n' > jobs.cmd
out=$("$kav" jobs.cmd < /dev/null) && fail "aborted job exited with status 0"
grep -qx 'Batch mode. All output written to jobs.LIS' <<< "$out" || fail "first run: $out"
expected=$'<1> Unknown command ZZZZ\nKAV aborted (batch mode) 02:01:2026 at 03:04'
[ "$(cat jobs.LIS)" = "$expected" ] || fail "listing: $(cat jobs.LIS)"
grep -q NEVERRUN jobs.LIS && fail "third line ran"
out=$("$kav" jobs.cmd < /dev/null) && fail "aborted job exited with status 0"
grep -qx 'Batch mode. All output appended to jobs.LIS' <<< "$out" || fail "second run: $out"
[ "$(grep -c 'KAV aborted' jobs.LIS)" = 2 ] || fail "append"
ls -d "$work"/kav-* 2> /dev/null && fail "scratch directory left behind"

# The listing holds the output of the commands before the failing one; the one after it never runs.
printf 'STATUS\nZZZZ\nSTATUS\n' > three.cmd
"$kav" three.cmd < /dev/null > /dev/null && fail "aborted job exited with status 0"
[ "$(grep -cx 'Number of variables in WA:   0' three.LIS)" = 1 ] || fail "three: $(cat three.LIS)"
[ "$(tail -2 three.LIS)" = "$expected" ] || fail "three end: $(cat three.LIS)"

# /DO= runs its command and then STOP KAV.
out=$("$kav" /NOPROF /DO=STATUS < /dev/null)
grep -qx 'Number of variables in WA:   0' <<< "$out" || fail "/DO=: $out"
[ "$(tail -1 <<< "$out")" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "/DO= end: $out"

printf 'X\n' > self.lis
out=$("$kav" self.lis < /dev/null) && fail "refused listing exited with status 0"
grep -q 'The listing file would replace the command file' <<< "$out" || fail "self listing: $out"
[ "$(cat self.lis)" = "X" ] || fail "command file changed"

out=$(KAVWORK=/nonexistent "$kav" < /dev/null) && fail "KAVWORK: status 0"
[ "$out" = "Cannot change to directory KAVWORK." ] || fail "KAVWORK: $out"
echo ok
