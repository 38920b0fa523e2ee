#!/usr/bin/env bash
# QUIT in a batch run: EDIT starts the profile's EPF= editor with the listing's name as one
# argument (in place of "&P&"); DO together with EDIT is refused and only the editor runs; DO
# with nothing after it is reported and the session still ends; KEEP with a name keeps the
# listing under that name (not over an existing file); DELETE says so before the closing line
# and leaves DO its command.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

# A stand-in editor that records its argument count and arguments, one a line.
printf '#!/bin/sh\n{ echo "$#"; for a in "$@"; do echo "$a"; done; } > "%s/editor.log"\n' "$work" > editor.sh
chmod +x editor.sh
mkdir prof
printf '$KAVPRO$\nEPF=%s/editor.sh &P& /R\n' "$work" > prof/profile.kav

printf 'QUIT EDIT\n' > 'my jobs.cmd'
"$kav" /P=prof/ 'my jobs.cmd' < /dev/null > /dev/null
[ "$(cat editor.log)" = $'2\nmy jobs.LIS\n/R' ] || fail "editor arguments: $(cat editor.log)"
[ "$(tail -1 'my jobs.LIS')" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "listing: $(cat 'my jobs.LIS')"
rm editor.log

printf 'QUIT EDIT DO touch ran\n' > both.cmd
"$kav" /P=prof/ both.cmd < /dev/null > /dev/null
grep -qx '<3> DO and EDIT options are incompatible.' both.LIS || fail "DO with EDIT: $(cat both.LIS)"
[ -f editor.log ] || fail "editor not run"
[ -e ran ] && fail "DO command ran beside EDIT"

printf 'QUIT DO\n' > nodo.cmd
"$kav" /NOPROF nodo.cmd < /dev/null > /dev/null
grep -qx '<3> No <command> after DO' nodo.LIS || fail "empty DO: $(cat nodo.LIS)"
[ "$(tail -1 nodo.LIS)" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "empty DO end: $(cat nodo.LIS)"
printf 'STATUS WAP\nQUIT KEEP "final.lst"\n' > keep.cmd
out=$("$kav" /NOPROF keep.cmd < /dev/null)
[ -e keep.LIS ] && fail "listing kept under its old name"
[ "$(head -1 final.lst)" = 'WA is not protected.' ] || fail "kept listing: $(cat final.lst)"
[ "$(tail -1 final.lst)" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "kept listing end: $(cat final.lst)"
[ "$(tail -1 <<< "$out")" = 'Print file kept as file final.lst' ] || fail "keep message: $out"
printf 'QUIT KEEP "final.lst"\n' > again.cmd
out=$("$kav" /NOPROF again.cmd < /dev/null)
grep -qx 'File already exists.' <<< "$out" || fail "existing name: $out"
[ "$(tail -1 <<< "$out")" = 'Print file kept as file again.LIS' ] || fail "existing name message: $out"
[ "$(head -1 final.lst)" = 'WA is not protected.' ] || fail "existing file replaced: $(cat final.lst)"
[ -f again.LIS ] || fail "listing lost"

printf 'QUIT DELETE\n' > del.cmd
out=$("$kav" /NOPROF del.cmd < /dev/null)
[ -e del.LIS ] && fail "listing not deleted"
[ "$(tail -2 <<< "$out")" = $'Print file deleted.\nKAV terminated 02:01:2026 at 03:04' ] || fail "delete: $out"
# DO after DELETE still finds its command.
printf 'QUIT DELETE DO touch chained\n' > deldo.cmd
"$kav" /NOPROF deldo.cmd < /dev/null > /dev/null
[ -e chained ] || fail "DO after DELETE did not run"
echo ok
