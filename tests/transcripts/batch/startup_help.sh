#!/usr/bin/env bash
# /HELP shows the calling help and the local help file; a profile's $IF FEXI with $ABORT stops
# start-up; QUIT inside a command file is refused; a name with ";" is not command text.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

out=$("$kav" /HELP < /dev/null)
grep -qx 'General command line arguments:' <<< "$out" || fail "help: $out"
grep -qx ' Type HELP "TECH:COMLIN" for full information.' <<< "$out" || fail "help end"
grep -qx 'Local information' <<< "$out" || fail "local help file"

mkdir prof
printf '$KAVPRO$\nDIS$first $$1\n$IF FEXI=lock $DO $ABORT Closed.\nXQT$ZZZZ\n' > prof/profile.kav
out=$("$kav" /P=prof/ /ARG one < /dev/null)
grep -qx 'first one' <<< "$out" || fail "profile symbol: $out"
grep -qx '<1> Unknown command ZZZZ' <<< "$out" || fail "XQT: $out"
touch lock
out=$("$kav" /P=prof/ < /dev/null) && fail "profile abort exited with status 0"
[ "$(tail -2 <<< "$out")" = $' Closed.\nKAV stopped.' ] || fail "abort: $out"

printf 'QUIT\n' > q.cmd
out=$(printf '"q.cmd"\nQUIT\n' | "$kav" /NOPROF)
grep -qx '<27> QUIT/STOP ignored in command file (Use QUIT KAV if intended.)' <<< "$out" || fail "quit: $out"
grep -qx 'KAV terminated 02:01:2026 at 03:04' <<< "$out" || fail "terminated: $out"
ls -d "$work"/kav-* 2> /dev/null && fail "scratch directory left behind"

# KAVINI runs before the first typed command unless /NOINI is given; a start-up file (/STARTUP
# or the extension KSU) runs and the session stays active, without a listing.
count() { grep -cx 'Number of variables in WA:   0' <<< "$1" || true; }
printf 'STATUS\n' > KAVINI
[ "$(count "$(printf 'STATUS\n' | "$kav" /NOPROF)")" = 2 ] || fail "KAVINI not run"
[ "$(count "$(printf 'STATUS\n' | "$kav" /NOPROF /NOINI)")" = 1 ] || fail "KAVINI run despite /NOINI"
rm KAVINI
printf 'STATUS\n' > start.cmd
cp start.cmd start.ksu
[ "$(count "$(printf 'STATUS\n' | "$kav" /NOPROF start.cmd /STARTUP)")" = 2 ] || fail "/STARTUP"
[ "$(count "$(printf 'STATUS\n' | "$kav" start.ksu /NOPROF)")" = 2 ] || fail "KSU start-up file"
ls start.LIS start.lis 2> /dev/null && fail "start-up file made a listing"

# Without WA archives a file argument that does not exist can only be a missing command file.
out=$("$kav" /NOPROF 'x;QUIT' < /dev/null) && fail "missing file argument: status 0"
grep -qx '<37> Does not exist:x;QUIT' <<< "$out" || fail "name as command text: $out"
# A profile that turns WA archives on makes the argument the name of a saved WA for GET; a name
# with ";" is still no command text.
mkdir archives
printf '$KAVPRO$\nXQT$SET WAARCHIVE ON\n' > archives/profile.kav
out=$("$kav" /P=archives/ mywa < /dev/null) || fail "GET of a saved WA: status 1: $out"
grep -qx '\[GET mywa\]' <<< "$out" || fail "GET of a saved WA: $out"
out=$("$kav" /P=archives/ 'x;QUIT' < /dev/null)
grep -qx '<37> Error on x;QUIT' <<< "$out" || fail "name as command text with archives: $out"
echo ok
