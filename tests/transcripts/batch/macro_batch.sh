#!/usr/bin/env bash
# Macros and line macros in batch command files and start-up files: a batch job runs a macro under
# FOR and ends early with LEAVE; a failing macro line ends the batch run; KAVINI and a /STARTUP
# command file define line macros and macros that the session then uses.
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }

printf 'CALC A\nCALC A*10\n' > m.kav
printf 'DEFMAC SQ "CALC 3*3"\nMACRO "m.kav"\nEXECUTE FOR A END=2\nSQ\nLEAVE\nCALC 77\n' > jobs.cmd
"$kav" jobs.cmd < /dev/null > /dev/null || fail "batch job exited with status $?"
values=$(grep -E '^ *[0-9]+\.[0-9]+$' jobs.LIS | tr -d ' ' | tr '\n' ' ')
[ "$values" = "1.00 10.00 2.00 20.00 9.00 " ] || fail "values: $values"
grep -qx 'Macro terminated.' jobs.LIS || fail "no end of macro: $(cat jobs.LIS)"
grep -qx 'End of command file (batch mode)' jobs.LIS || fail "LEAVE: $(cat jobs.LIS)"
grep -q '77' jobs.LIS && fail "a line after LEAVE ran"
[ "$(tail -1 jobs.LIS)" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "end: $(tail -1 jobs.LIS)"

# A failing macro line ends the batch run.
printf 'CALC 1\nZZZZ\nCALC 2\n' > bad.kav
printf 'MACRO "bad.kav"\nEXECUTE\nCALC 3\n' > bad.cmd
"$kav" bad.cmd < /dev/null > /dev/null && fail "failing batch job exited with status 0"
grep -qx '<1> Unknown command ZZZZ' bad.LIS || fail "bad: $(cat bad.LIS)"
grep -qx 'Macro aborted.' bad.LIS || fail "no abort: $(cat bad.LIS)"
grep -q 'KAV aborted (batch mode)' bad.LIS || fail "batch abort: $(cat bad.LIS)"
grep -qE '^ *[23]\.00$' bad.LIS && fail "lines after the failure ran"

# KAVINI defines a line macro and a macro; the typed session uses both.
mkdir ini && cd ini
printf 'CALC 1\n' > one.kav
printf 'DEFMAC SQ "CALC 4*4"\nMACRO "one.kav"\n' > KAVINI
out=$(printf 'SQ\nEXECUTE FOR B END=2\n' | "$kav" /NOPROF 2>&1)
grep -qx '16.00' <<< "$out" || fail "KAVINI line macro: $out"
[ "$(grep -cx '1.00' <<< "$out")" = 2 ] || fail "KAVINI macro: $out"
grep -qx '>>> End of command file.' <<< "$out" || fail "KAVINI end: $out"
cd ..

# A start-up command file runs its macro and the session stays interactive.
printf 'MACRO "m.kav"\nEXECUTE FOR A START=5 END=5\n' > start.cmd
out=$(printf 'CALC 8\n' | "$kav" start.cmd /STARTUP 2>&1)
grep -qx '50.00' <<< "$out" || fail "start-up macro: $out"
grep -qx '8.00' <<< "$out" || fail "start-up then typed: $out"
echo ok
