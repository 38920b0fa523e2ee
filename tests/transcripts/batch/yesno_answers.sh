#!/usr/bin/env bash
# A yes/no question asked from piped input reads its answer as every prompt does: a line past 80
# bytes is refused aloud and the question asked again, a tab is a blank ("<tab>Y" is Yes), and the
# answer is logged. In a batch job the over-long answer is refused and the command fails, since
# nobody can answer again.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

long="Y$(printf 'x%.0s' $(seq 200))"
too_long='<22> Input line too long: text in column 81 (80 bytes at most).'

printf 'SET LOG "l.log"\nSET A$= YESNO "Go on"\n%s\n\tY\nSTATUS A$\n' "$long" |
  timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qxF "$too_long" out.txt || fail "piped: the long answer not refused: $(tail -12 out.txt)"
[ "$(grep -c '^Go on (Y/N) ' out.txt)" = 2 ] || fail "piped: not asked again: $(grep 'Go on' out.txt)"
grep -qE '^A\$ = YES' out.txt || fail "piped: <tab>Y is not Yes: $(grep -A1 'STATUS A' out.txt)"
# The log: the question's command, its answer (the tab a blank), the next command; nothing of the
# refused line.
log=$(grep -v '^!' l.log | tr '\n' '|')
[ "$log" = 'SET A$= YESNO "Go on"| Y|STATUS A$|' ] || fail "piped: the log holds: $log"

# The overwrite question of a file, refused and asked again the same way.
touch f.log
printf 'SET LOG "f.log"\n%s\n\tY\nCALC 5\n' "$long" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qxF "$too_long" out.txt || fail "overwrite, piped: $(tail -12 out.txt)"
grep -qx 'File overwritten.' out.txt || fail "overwrite, piped: <tab>Y is not Yes: $(tail -12 out.txt)"
grep -qx ' *5.00' out.txt || fail "overwrite, piped: the next command was taken as an answer: $(tail -6 out.txt)"

# A batch job: refused, and the command fails; nothing of the line is taken.
printf 'SET A$= YESNO "Go on"\n%s\nSTATUS A$\n' "$long" > job.cmd
job_refuses job "$too_long"
grep -qE '^A\$ = YES' job.LIS && fail "job: the long answer was taken as Yes"
echo ok
