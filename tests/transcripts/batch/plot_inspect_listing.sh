#!/usr/bin/env bash
# A batch job's listing shows each Plot Inspect sub-command after its "**pi:" prompt, as a piped
# session shows it.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
printf "'A1' 1 2\n'A2' 2 9\n'A3' 3 4\n'A4' 4 8\n" > d.txt
printf '*READ RAW "d.txt" VARS=2\nPLOT 1,2\nPI\nWI Q=2\nST\nQU\n' > pi.cmd
"$kav" /NOPROF pi.cmd > /dev/null 2>&1 || fail "batch job ended with status $?"
for line in '**pi:WI Q=2' '**pi:ST' '**pi:QU'; do
  grep -qxF "$line" pi.LIS || fail "no line $line in the listing: $(cat pi.LIS)"
done
grep -qx '\*\*pi:' pi.LIS && fail "a bare prompt in the listing: $(cat pi.LIS)"
echo ok
