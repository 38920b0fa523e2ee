#!/usr/bin/env bash
# Data kept where a data-directory command succeeds or fails: PUT of the WA under a new name gives
# the WA the typed descriptor (so a REPLACE NOASK after it keeps it, and PUT with Return keeps the
# current one); a GET of a WA file that is empty or cut short keeps the current WA with its map,
# links and macro; a batch job whose ITEMIZE has more than 10 separators goes on with the value
# unchanged.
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

# What else a failed read changes before its first variable is put back too: the map work file
# (the map of MAP CREATE stays drawable), the link file and the current macro. CC and FF hold the
# casids a..e, FF a macro too and neither a map; GG two variables and a map of its own. A read that
# fails after storing a variable keeps the map it read with it.
printf "'a' 1 2\n'b' 2 4\n'c' 3 6\n'd' 5 8\n'e' 9 9\n" > five.txt
printf 'x[a]&\n[b][c]\n[d] [e]\n' > five.map
printf '[e][d][c][b][a]\n' > back.map
printf 'CALC 1+1\n' > mine.mac
printf 'CALC 7*6\n' > file.mac
run '*READ RAW "five.txt" VARS=1
PUT CC
cc desc
MACRO "file.mac"
PUT FF MACRO
ff desc
*READ RAW "five.txt" VARS=2
MAP CREATE "back.map" N=5
PUT GG MAP
gg desc' > /dev/null
chmod u+w FF.KB GG.KB
cp FF.KB ff_whole.KB
cp GG.KB gg_whole.KB
# Bytes up to the middle of a variable's values: 90 past its label.
cut_in() { echo $(($(grep -obUa "$2" "$1" | head -1 | cut -d: -f1) + 90)); }
map_drawn='^x   1   2   3 $'
for cut in 0 300 "$(cut_in ff_whole.KB V00001)"; do
  head -c "$cut" ff_whole.KB > FF.KB
  out=$(run 'GET CC
MAP CREATE "five.map" N=5
MACRO "mine.mac"
GET FF
MAP 1
STATUS LINKS
MACRO LIST
APPEND FF
STATUS LINKS
*READ KAV "FF.KB"
MAP 1
*READ KAV "FF.KB" APPEND
MAP 1')
  [ "$(grep -c '<201> Problem with WA.' <<< "$out")" = 2 ] || fail "GET/APPEND of FF cut to $cut bytes: $out"
  [ "$(grep -c "$map_drawn" <<< "$out")" = 3 ] || fail "map lost by a read of FF cut to $cut bytes: $out"
  grep -q 'No map for these casids' <<< "$out" && fail "map lost by a read of FF cut to $cut bytes: $out"
  [ "$(grep -c '^\*WA DUCC      MYDATA$' <<< "$out")" = 2 ] || fail "links after FF cut to $cut bytes: $out"
  grep -q '^\*WA DUFF' <<< "$out" && fail "a failed read of FF cut to $cut bytes left its link: $out"
  grep -qx 'CALC 1+1' <<< "$out" || fail "macro lost by a GET of FF cut to $cut bytes: $out"
  grep -q 'CALC 7\*6' <<< "$out" && fail "macro of FF cut to $cut bytes taken: $out"
done
head -c "$(cut_in gg_whole.KB V00002)" gg_whole.KB > GG.KB
out=$(run 'GET CC
MAP CREATE "five.map" N=5
GET GG
MAP 1')
grep -q '^   1 variable read' <<< "$out" || fail "GET of GG cut in its second variable: $out"
grep -qx '   9   5   3   2   1 ' <<< "$out" || fail "map of GG not taken by a read cut after a variable: $out"

printf 'SET A$ "x;y z"\nSET B$= A$ ITEMIZE ";,:/-+*#!?=<"\nSTATUS B$\n' > itemize.cmd
"$kav" /NOPROF itemize.cmd > /dev/null 2>&1 || fail "batch job with 11 separators ended with status $?"
grep -q '^<17> More than 10 separators.' itemize.LIS || fail "no message 17: $(cat itemize.LIS)"
grep -qx 'B\$ = x;y z' itemize.LIS || fail "value not passed unchanged: $(cat itemize.LIS)"
echo ok
