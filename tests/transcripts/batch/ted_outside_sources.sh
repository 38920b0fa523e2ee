#!/usr/bin/env bash
# The outside editor (SET EDITOR SYS; the profile area's tool/TED puts a line in front of the file
# it is given) on a document, the session profile and the print-file notebook: DOC 1 EDIT commits the
# edited text, DOC 1 EDIT READ changes nothing, TED PROFILE rewrites the profile with the line,
# TED PFILE appends it to the print file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
mkdir -p prof/tool
printf '$KAVPRO$\n' > prof/profile.kav
printf '#!/bin/sh\n{ echo " ADDED"; cat "$1"; } > "$1.new" && mv "$1.new" "$1"\n' > prof/tool/TED
chmod +x prof/tool/TED
cp "$here/../documents.files/docs.KS" .
out=$(printf '*READ KAV "docs"\nSET EDITOR SYS\nDOC 1 EDIT\nDOC 1\nDOC 2 EDIT READ\nDOC 2\nTED PROFILE\nSTATUS PROFILE\nPRINT REQUEST\nTED PFILE\nPRINT OFF\n' |
  "$kav" /P=prof/ 2>&1)
grep -A3 '^Document:AGE' <<< "$out" | grep -q '^ADDED$' || fail "document not committed: $out"
grep -A4 '^Document:INCOME' <<< "$out" | grep -q '^ADDED$' && fail "read-only document changed: $out"
grep -q 'Read only mode. Documents not updated.' <<< "$out" || fail "read-only note missing: $out"
grep -A1 'Contents of current profile:' <<< "$out" | grep -q '^ ADDED$' || fail "profile not rewritten: $out"
grep -q 'TED, KAV text editor' <<< "$out" && fail "TED entered with the system editor: $out"
grep -qx ' ADDED' ./*.kpf || fail "notebook line not in the print file: $(cat ./*.kpf)"

# TED itself: a line typed in front of the profile, and the print image of DESCRIBE edited and
# written to the print file.
rm -f ./*.kpf
out=$(printf '*READ KAV "docs"\nTED PROFILE\n5 XYZ=         typed into the profile\nW\nSTATUS PROFILE\nPRINT REQUEST\nDESCRIBE ALL\nTED PRINT\n5 edited image line\nW\nPRINT OFF\n' |
  "$kav" /P=prof/ 2>&1)
grep -A1 'Contents of current profile:' <<< "$out" | grep -q '^XYZ=         typed into the profile$' ||
  fail "profile line not written: $out"
grep -A1 'edited image line' ./*.kpf | grep -q 'WA:DOCS' || fail "print image not written: $(cat ./*.kpf)"
echo ok
