#!/usr/bin/env bash
# The program's exit status, run as a whole process: 0 when the session ends normally; 1 when a
# batch or /DO= run aborts, when start-up is stopped, and when the output or the batch listing
# cannot be written (with one line on standard error naming the file and the reason). --help and
# -h are /HELP.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf 'STATUS WAP\n' > clean.cmd
printf 'STATUS WAP\nQUIT\n' > quits.cmd
printf 'ZZZZ\nSTATUS WAP\n' > bad.cmd
printf 'QUIT 200\n' > badquit.cmd
mkdir prof
printf '$KAVPRO$\n$ABORT Closed.\n' > prof/profile.kav
ln -s /dev/full full.LIS
printf 'STATUS WAP\n' > full.cmd

# name | expected status | standard input | arguments (one a line: the words of the command line)
cases=(
  "clean batch job|0|/dev/null|clean.cmd"
  "batch job ending with QUIT|0|/dev/null|quits.cmd"
  "batch job that aborts|1|/dev/null|bad.cmd"
  "batch QUIT with a bad variable list|1|/dev/null|badquit.cmd"
  "/DO= that works|0|/dev/null|/NOPROF
/DO=STATUS WAP"
  "/DO= that aborts|1|/dev/null|/NOPROF
/DO=ZZZZ"
  "piped session, QUIT|0|quit.txt|/NOPROF"
  "piped session, a failed command then the end of input|0|fails.txt|/NOPROF"
  "profile \$ABORT|1|/dev/null|/P=prof/"
  "missing start-up file|1|/dev/null|/NOPROF
missing.ksu"
  "listing that cannot be written|1|/dev/null|/NOPROF
full.cmd"
  "--help|0|/dev/null|--help"
  "-h|0|/dev/null|-h"
  "/HELP|0|/dev/null|/HELP"
)
printf 'QUIT\n' > quit.txt
printf 'ZZZZ\n' > fails.txt

for c in "${cases[@]}"; do
  IFS='|' read -r name expected input _ <<< "$c"
  mapfile -t arguments <<< "${c#*|*|*|}"
  "$kav" "${arguments[@]}" < "$input" > out.txt 2> err.txt
  status=$?
  [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected: $(cat out.txt err.txt)"
done

# The listing of the aborted job ends with the abort line; only the listing that cannot be
# written is reported on standard error.
[ "$(tail -1 bad.LIS)" = 'KAV aborted (batch mode) 02:01:2026 at 03:04' ] || fail "bad.LIS: $(cat bad.LIS)"
"$kav" /NOPROF full.cmd < /dev/null > out.txt 2> err.txt
[ "$(cat err.txt)" = 'kav: cannot write full.LIS: No space left on device' ] || fail "listing error: $(cat err.txt)"
grep -q 'Print file kept' out.txt && fail "unwritten listing announced as kept: $(cat out.txt)"
"$kav" clean.cmd < /dev/null > out.txt 2> err.txt
[ -s err.txt ] && fail "clean job wrote on standard error: $(cat err.txt)"
grep -qx 'Print file kept as file clean.LIS' out.txt || fail "clean job's listing: $(cat out.txt)"

# Output that cannot be written: status 1 and one line on standard error.
printf 'QUIT\n' | "$kav" /NOPROF > /dev/full 2> err.txt
status=$?
[ "$status" = 1 ] || fail "output to /dev/full: status $status"
[ "$(cat err.txt)" = 'kav: cannot write standard output: No space left on device' ] ||
  fail "output error: $(cat err.txt)"

# KAVWORK that cannot be made the current directory stops start-up.
KAVWORK=/nonexistent "$kav" < /dev/null > out.txt 2> err.txt
status=$?
[ "$status" = 1 ] || fail "KAVWORK: status $status"

# --help and -h show the same text as /HELP.
"$kav" /HELP < /dev/null > help.txt
for word in --help -h; do
  "$kav" "$word" < /dev/null > out.txt
  cmp -s help.txt out.txt || fail "$word: $(cat out.txt)"
done
grep -qx 'General command line arguments:' help.txt || fail "help text: $(cat help.txt)"

# A QUIT with a bad variable list is refused and the session goes on.
out=$(printf 'QUIT 200\nSTATUS WAP\n' | "$kav" /NOPROF)
grep -qx '<2> Variable reference out of range.' <<< "$out" || fail "QUIT 200: $out"
grep -qx 'WA is not protected.' <<< "$out" || fail "session did not go on after QUIT 200: $out"

# A command file that cannot be read (as root every file can be read).
if [ "$(id -u)" != 0 ]; then
  printf 'STATUS\n' > locked.cmd
  chmod 000 locked.cmd
  "$kav" /NOPROF locked.cmd < /dev/null > out.txt 2>&1
  status=$?
  [ "$status" = 1 ] || fail "unreadable command file: status $status"
fi
echo ok
