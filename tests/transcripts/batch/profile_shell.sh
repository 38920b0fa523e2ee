#!/usr/bin/env bash
# A profile's SYS command receives a value from outside the profile (a program argument, an
# answer typed at a "$$?" question, an environment value read by EV, a profile symbol set from
# one of these) as one shell word: nothing in it runs. Symbols set from the profile's own text
# are substituted as written.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
mkdir prof

printf '$KAVPRO$\nSTX$$$1\nSYS$ echo $$X\nSYS$ echo $$1 > arg.txt\n' > prof/profile.kav
out=$("$kav" /P=prof/ /ARG 'x;touch${IFS}pwned' < /dev/null)
[ -e pwned ] && fail "program argument ran: $out"
[ "$(cat arg.txt)" = 'x;touch${IFS}pwned' ] || fail "argument changed: $(cat arg.txt)"

printf '$KAVPRO$\nSTX$$$?Project name:\nSYS$ echo $$X\n' > prof/profile.kav
out=$(printf 'x;touch pwned\n' | "$kav" /P=prof/)
[ -e pwned ] && fail "typed answer ran: $out"
grep -qx 'x;touch pwned' <<< "$out" || fail "answer not echoed as given: $out"

printf '$KAVPRO$\nSYS$P$EVKAV_OUTSIDE\nSTY$$$Z\nSYS$ echo $$Z $$Y\n' > prof/profile.kav
out=$(KAV_OUTSIDE='x;touch pwned' "$kav" /P=prof/ < /dev/null)
[ -e pwned ] && fail "environment value ran: $out"
grep -qx 'x;touch pwned x;touch pwned' <<< "$out" || fail "environment value not echoed as given: $out"

# The profile's own text: the command it names runs.
printf '$KAVPRO$\nSTX$touch made-by-profile\nSYS$ $$X\n' > prof/profile.kav
"$kav" /P=prof/ < /dev/null > /dev/null
[ -e made-by-profile ] || fail "literal symbol not run as written"
echo ok
