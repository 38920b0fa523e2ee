#!/usr/bin/env bash
# TED with SET EDITOR SYS: the stand-in editor (the profile area's tool/TED) appends a line to the
# edit file it receives as one argument; a file named with a blank and a ";" round-trips without
# entering TED, the current macro gets the line, LABELS hands the "!! " note lines to the editor
# and reads the labels back, and S= is refused. Then a batch file edits a text with numbered
# lines and W, and Q after a change stays in TED (the job answers the question No).
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
mkdir -p prof/tool
printf '$KAVPRO$\n' > prof/profile.kav
printf '#!/bin/sh\ncp "$1" seen.txt\nsed "s/^V00001 */AGE years /" seen.txt > "$1"\necho "ADDED" >> "$1"\n' > prof/tool/TED
chmod +x prof/tool/TED
printf 'one\n' > 'f x;touch pwned.txt'
printf '1 2\n3 4\n' > data.txt
out=$(printf 'SET EDITOR SYS\nTED "f x;touch pwned.txt"\nTED MACRO\nMACRO LIST\n*READ RAW "data.txt" VARS=2\n*\nTED LABELS\nTED LABELS S=(1,2)\nLIST 1,2\n' |
  "$kav" /P=prof/)
[ -e pwned ] && fail "file name ran as a command"
[ "$(cat 'f x;touch pwned.txt')" = "$(printf 'one\nADDED')" ] || fail "file not round-tripped: $(cat 'f x;touch pwned.txt')"
grep -q '^ADDED$' <<< "$out" || fail "macro line missing: $out"
grep -q '^!! Each line is a label and descriptor.' seen.txt || fail "note lines missing: $(cat seen.txt)"
grep -q '^V00001' seen.txt || fail "labels missing from the edit file: $(cat seen.txt)"
grep -q 'Seq= option meaningless with system editor.' <<< "$out" || fail "S= not refused: $out"
grep -q 'TED, KAV text editor' <<< "$out" && fail "TED entered with the system editor: $out"
grep -q ' AGE ' <<< "$out" || fail "label not read back: $out"

printf 'TED "b.txt" NEW\nfirst\n//\n20 second\nQ\nN\nW\n' > edit.cmd
out=$("$kav" edit.cmd < /dev/null 2>&1 || true)
[ "$(cat b.txt 2>/dev/null)" = "$(printf 'first\nsecond')" ] || fail "batch edit not written: $out"
echo ok
