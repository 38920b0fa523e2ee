#!/usr/bin/env bash
# What GET and APPEND tell about data directories: a damaged entry says that the command stops
# there (and a bad entry line is no end of file), a DIR= path that names a folder gets message
# 988, the WA status line comes once, and the count of appended variables takes its plural.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir prof folder_prof sub
printf '$KAVPRO$\nDIR=FIRST   U%s/first.dir\nDIR=SECOND  U%s/second.dir\n' "$work" "$work" > prof/profile.kav
printf '$KAVPRO$\nDIR=FOLD    U%s/sub\n' "$work" > folder_prof/profile.kav
printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n' > data.txt
run() { printf 'SET WAARCHIVE ON\n%s\n' "$2" | "$kav" /P="$1"/ 2>&1; }

out=$(run prof '*READ RAW "data.txt" VARS=2
PUT "SECOND:VOTES" NODESCRIPTOR
ERASE
GET VOTES
APPEND VOTES
APPEND VOTES VARS=(5,6)
APPEND VOTES VARS=(1,1)')
[ "$(sed -n '/^KAV> GET VOTES/,$p' <<< "$out" | grep -c '^== WA:\*VOTES')" = 4 ] || fail "not one status line for each of GET and APPENDs: $out"
grep -q '^   2 variables read' <<< "$out" || fail "GET count: $out"
grep -q '^   0 variables appended to current WA.' <<< "$out" || fail "no plural for none: $out"
grep -q '^   1 variable appended to current WA.' <<< "$out" || fail "no singular for one: $out"

printf '$$KAVDIR\n//\n$TABLE\nXBAD\n//\n' > first.dir
out=$(run prof 'GET VOTES')
grep -q '^<903> Bad directory entry id (\$):XBAD' <<< "$out" || fail "no message 903: $out"
grep -qx '>>> Damaged directory entry: the command stops here. Contact directory manager.' <<< "$out" ||
  fail "no note that the command stops: $out"
grep -q 'Skip to next directory\|End of file' <<< "$out" && fail "a note of what is not done: $out"
# An entry cut off before its closing record is an end of file.
printf '$$KAVDIR\n//\n$TABLE\n$CUT     WA\n' > first.dir
out=$(run prof 'GET VOTES')
grep -q '^<799> End of file.' <<< "$out" || fail "no end of file for a cut entry: $out"
grep -qx '>>> Damaged directory entry: the command stops here. Contact directory manager.' <<< "$out" ||
  fail "no note after the cut entry: $out"

out=$(run folder_prof 'GET VOTES')
grep -q '^<988> problem with directory file.' <<< "$out" || fail "no message 988 for a folder: $out"
grep -q 'Is a directory' <<< "$out" || fail "no reason for the folder: $out"
grep -q '^<200> WA not found.' <<< "$out" || fail "no message 200 after the folder: $out"
echo ok
