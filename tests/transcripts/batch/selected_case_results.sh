#!/usr/bin/env bash
# Results stored one per analysed case under MISSVAL EXCLUDE and under a case list stay at their
# own cases: LOWESS's queued PLOT of x, y and the smooth draws under the same selection, the job
# ends with status 0, and LIST shows each value in its case's row with -1 at the cases left out.
# Smooths by R lines that follow the command's steps (F = 0.9) on the analysed cases alone:
# cases 1 2 4 5 6 7: 2.10 4.03 8.08 9.80 11.83 15.90; cases 2-6: 7.72 7.00 8.20 10.13 12.50 with
# residuals -3.82 0 0 -0.33 0. R residuals(lm(y ~ x)) on cases 1 2 4 5 6 7: 0.050 -0.155 0.135
# -0.270 0.425 -0.185 (ties at the rounding; the program's single precision rounds either way).
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf "'c1' 1 2.1\n'c2' 2 3.9\n'c3' -1 7\n'c4' 4 8.2\n'c5' 5 9.8\n'c6' 6 12.5\n'c7' 8 15.9\n" > d.txt
cat > jobs.cmd <<'JOB'
*READ RAW "d.txt" VARS=2
MISSVAL EXCLUDE
LOWESS 1,2 F=0.9
LINE 1 2 LSQ RESIDUAL=4
MISSVAL OFF
LIST 1-4
ANALYSE 1 START=2 END=6
LOWESS 1,2 F=0.9 RESID SMOOTHED=5
ANALYSE
LIST 5,6
JOB
"$kav" jobs.cmd < /dev/null > /dev/null || fail "job ended with status $?: $(cat jobs.LIS)"
grep -q '<76>' jobs.LIS && fail "lengths differ: $(cat jobs.LIS)"
[ "$(grep -c '^\[PLOT 1,2,3\]$' jobs.LIS)" = 1 ] || fail "no plot under MISSVAL: $(cat jobs.LIS)"
[ "$(grep -c '^\[PLOT 1,2,5\]$' jobs.LIS)" = 1 ] || fail "no plot under the case list: $(cat jobs.LIS)"
expected=$(cat <<'ROWS'
   1 c1     1.00  2.10  2.10  0.05
   2 c2     2.00  3.90  4.03 -0.16
   3 c3    -1.00  7.00 -1.00 -1.00
   4 c4     4.00  8.20  8.08  0.14
   5 c5     5.00  9.80  9.80 -0.27
   6 c6     6.00 12.50 11.83  0.43
   7 c7     8.00 15.90 15.90 -0.18
ROWS
)
grep -A11 '^\[LIST 1-4\]' jobs.LIS | tail -7 | diff <(echo "$expected") - || fail "LIST 1-4"
expected=$(cat <<'ROWS'
   1 c1    -1.00 -1.00
   2 c2     7.72 -3.82
   3 c3     7.00  0.00
   4 c4     8.20  0.00
   5 c5    10.13 -0.33
   6 c6    12.50  0.00
   7 c7    -1.00 -1.00
ROWS
)
grep -A11 '^\[LIST 5,6\]' jobs.LIS | tail -7 | diff <(echo "$expected") - || fail "LIST 5,6"
echo ok
