#!/usr/bin/env bash
# Data kept where a data-directory command succeeds or fails: PUT of the WA under a new name gives
# the WA the typed descriptor (so a REPLACE NOASK after it keeps it, and PUT with Return keeps the
# current one); a GET of a WA file that is empty or cut short keeps the current WA; a batch job
# whose ITEMIZE has more than 10 separators goes on with the value unchanged.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n' > data.txt
run() { printf 'SET WAARCHIVE ON\n%s\n' "$1" | "$kav" /P=prof/ 2>&1; }
head_of() { grep "^\$$1 " mydata.dir; }

out=$(run '*READ RAW "data.txt" VARS=2
PUT BB
bb desc
STATUS
REPLACE BB NOASK')
grep -qx 'WA:BB       bb desc' <<< "$out" || fail "STATUS after PUT lacks the descriptor: $out"
[ "$(head_of BB)" = '$BB      WA  bb desc' ] || fail "entry after REPLACE NOASK: $(cat mydata.dir)"

out=$(run 'GET BB
PUT BB2

STATUS')
grep -qx 'WA:BB2      bb desc' <<< "$out" || fail "STATUS after PUT BB2 with Return: $out"
[ "$(head_of BB2)" = '$BB2     WA  bb desc' ] || fail "entry of BB2: $(cat mydata.dir)"

# A WA file cut to 0 and to 300 bytes: "<201> Problem with WA." and the WA read before stays.
chmod u+w BB.KB
cp BB.KB whole.KB
for size in 0 300; do
  head -c "$size" whole.KB > BB.KB
  out=$(run '*READ RAW "data.txt" VARS=2
GET BB
LIST 1-2')
  grep -q '<201> Problem with WA.' <<< "$out" || fail "GET of a file of $size bytes: $out"
  grep -q '^   3 c003  5.00 6.50' <<< "$out" || fail "WA lost by a GET of a file of $size bytes: $out"
done

printf 'SET A$ "x;y z"\nSET B$= A$ ITEMIZE ";,:/-+*#!?=<"\nSTATUS B$\n' > itemize.cmd
"$kav" /NOPROF itemize.cmd > /dev/null 2>&1 || fail "batch job with 11 separators ended with status $?"
grep -q '^<17> More than 10 separators.' itemize.LIS || fail "no message 17: $(cat itemize.LIS)"
grep -qx 'B\$ = x;y z' itemize.LIS || fail "value not passed unchanged: $(cat itemize.LIS)"
echo ok
