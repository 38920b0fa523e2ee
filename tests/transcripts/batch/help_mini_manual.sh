#!/usr/bin/env bash
# HELP &MINI_MANUAL with a print file in ALL mode: the print file receives the manual's title and
# its sections (syntax, specifications, commands, concepts), then the topic menu comes.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf 'PRINT ALL "pf"\nHELP &MINI_MANUAL\n\nPRINT OFF\n' | "$kav" > out.txt 2>&1 || fail "session: $(cat out.txt)"
grep -q 'KAV mini manual' pf.kpf || fail "no manual title in the print file"
for section in 'Syntax of KAV commands' 'How to specify' 'KAV commands' 'Concepts'; do
  grep -q "^ *$section" pf.kpf || fail "section '$section' missing"
done
grep -q 'Help for?:' out.txt || fail "no topic menu after the manual: $(cat out.txt)"
# Without a print file the manual is refused.
printf 'HELP &MINI_MANUAL\n' | "$kav" > none.txt 2>&1 || true
grep -q '<25> No print file active. Required for HELP &MINI_MANUAL.' none.txt || fail "$(cat none.txt)"
echo ok
