#!/usr/bin/env bash
# The command log of SET LOG: it starts with its header line and then holds every command line and
# every prompt answer read while logging is on, in the order they were read; lines read while it
# is paused are missing; SET LOG ON resumes the same file.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf '%s\n' 'SET LOG "x.log"' 'SET POWER P=3' 'ZZZZ' 'SET SEED' '1 2 3' 'SET LOG OFF' 'STATUS LIMITS' \
  'SET LOG ON' 'STATUS POWER' | "$kav" /NOPROF > out.txt
[ -f x.log ] || fail "no log file: $(cat out.txt)"
grep -qx 'Log file started.' out.txt || fail "no start line: $(cat out.txt)"
# The line that starts the log and the lines read while it is paused are not in it; the failing
# command and the answer to the seed question are.
expected='! Command log, started at 02:01:2026 at 03:04
SET POWER P=3
ZZZZ
SET SEED
1 2 3
SET LOG OFF
STATUS POWER'
[ "$(head -7 x.log)" = "$expected" ] || fail "log: $(cat x.log)"
grep -qx 'STATUS LIMITS' x.log && fail "a line read while paused was logged"
grep -qx 'SET LOG ON' x.log && fail "the resuming line was logged"
exit 0
