#!/usr/bin/env bash
# SET s$= YESNO in a batch job, where nobody answers: the reply is the pre-selected answer of
# DefaultAns= (2 Yes, 1 No, 0 none, the default), with $0 its code; AbortAns= equal to it ends
# the job.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf '%s\n' 'SET A$= YESNO "Go on" DefaultAns=2' 'STATUS A$' 'CALC $0' \
  'SET B$= YESNO "Go on" DefaultAns=1' 'STATUS B$' 'CALC $0' \
  'SET C$= YESNO "Go on"' 'STATUS C$' 'CALC $0' > answers.cmd
"$kav" answers.cmd < /dev/null > /dev/null || fail "batch job exited with status $?: $(cat answers.LIS)"
shown=$(grep -E '^[ABC]\$ =|^ *[0-9]\.00$' answers.LIS | tr -s ' ' | tr '\n' '|')
[ "$shown" = 'A$ = YES|2.00|B$ = NO|1.00|C$ = ?|0.00|' ] || fail "answers: $shown"

printf '%s\n' 'SET D$= YESNO "Go on" DefaultAns=2 AbortAns=2' 'CALC 77' > abort.cmd
"$kav" abort.cmd < /dev/null > /dev/null && fail "AbortAns= equal to the default did not end the job"
grep -q '77' abort.LIS && fail "a line after the abort ran"
grep -q 'KAV aborted (batch mode)' abort.LIS || fail "no abort: $(cat abort.LIS)"
exit 0
