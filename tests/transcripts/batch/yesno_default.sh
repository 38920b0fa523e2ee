#!/usr/bin/env bash
# SET s$= YESNO in a batch job: the answer is read from the job's next line (Y or N, shown after
# the question in the listing); a line that is neither, or the end of the job's input, gives no
# answer, and the reply is then the pre-selected answer of DefaultAns= (2 Yes, 1 No, 0 none, the
# default), with $0 its code; AbortAns= equal to the reply ends the job.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf '%s\n' 'SET A$= YESNO "Go on" DefaultAns=1' 'Y' 'STATUS A$' 'CALC $0' \
  'SET B$= YESNO "Go on" DefaultAns=2' 'N' 'STATUS B$' 'CALC $0' \
  'SET C$= YESNO "Go on" DefaultAns=2' '' 'STATUS C$' 'CALC $0' \
  'SET D$= YESNO "Go on"' '' 'STATUS D$' 'CALC $0' > answers.cmd
"$kav" answers.cmd < /dev/null > /dev/null || fail "batch job exited with status $?: $(cat answers.LIS)"
shown=$(grep -E '^[A-D]\$ =|^ *[0-9]\.00$' answers.LIS | tr -s ' ' | tr '\n' '|')
[ "$shown" = 'A$ = YES|2.00|B$ = NO|1.00|C$ = YES|2.00|D$ = ?|0.00|' ] || fail "answers: $shown"
grep -qx 'Go on (Y/N) Y' answers.LIS || fail "question and answer not in the listing: $(cat answers.LIS)"

printf '%s\n' 'SET E$= YESNO "Go on" AbortAns=1' 'N' 'CALC 77' > abort.cmd
"$kav" abort.cmd < /dev/null > /dev/null && fail "AbortAns= equal to the answer did not end the job"
grep -q '77' abort.LIS && fail "a line after the abort ran"
grep -q 'KAV aborted (batch mode)' abort.LIS || fail "no abort: $(cat abort.LIS)"

# The job ends at the question: no answer, so the default, which AbortAns= names.
printf '%s\n' 'SET F$= YESNO "Go on" DefaultAns=2 AbortAns=2' > last.cmd
"$kav" last.cmd < /dev/null > /dev/null && fail "AbortAns= equal to the default did not end the job"
grep -q 'KAV aborted (batch mode)' last.LIS || fail "no abort: $(cat last.LIS)"
exit 0
