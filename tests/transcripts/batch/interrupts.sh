#!/usr/bin/env bash
# SIGINT. In an attended session it stops the running loop, macro, command file or command: the
# line "<169> Interrupted.", the work area as it was, and the next command runs. At the prompt of a
# terminal it drops the typed line. In a batch or /DO= run it ends the run: exit status 1, the
# scratch directory removed.
set -uo pipefail
set -m  # background runs take SIGINT as a started program does
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
cp "$here/../documents.files/docs.KS" .

# A command file that would run for a long time, and a long command.
for _ in $(seq 20000); do echo 'CALC 1'; done > long.cmd
printf 'echo started\nsleep 2\n' > long.sh

# name | lines that start the work | a line its output shows while it runs
cases=(
  'FOREVER loop|EXECUTE FOREVER "CALC 1"|^1.00$'
  'self-calling line macro|DEFMAC BB "IF 1 DO BB"\nBB|^\[BB\]$'
  'command file|"long.cmd" /D|^1.00$'
  'long command|$ sh long.sh|^started$'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name work running <<< "$c"
  rm -f C_KAV_OUT.TXT
  start_piped
  printf '*READ KAV "docs"\nLIST 1\nA=6\n' >&3
  printf "$work\n" >&3
  wait_for out.txt "$running" "$name"
  kill -INT "$pid"
  wait_for out.txt '^<169> Interrupted\.$' "$name"
  printf 'CALC A*7\nLIST 1\nQUIT\n' >&3
  exec 3>&-
  wait_ended "$pid" "$name" out.txt
  status=$?
  [ "$status" = 0 ] || fail "$name: status $status: $(tail -5 out.txt)"
  after=$(sed -n '/^<169> Interrupted\.$/,$p' out.txt)
  # The next command runs, the letter and the work area are as they were.
  grep -qx '42.00' <<< "$after" || fail "$name: CALC after the stop: $after"
  grep -qx '   3 c003  30.00' <<< "$after" || fail "$name: work area after the stop: $after"
  # Nothing of the stopped work runs after the stop.
  grep -q -e '^1.00$' -e '^\[BB\]$' -e 'End of command file' <<< "$after" &&
    fail "$name: the stopped work went on: $after"
  grep -c '^<169> Interrupted\.$' out.txt | grep -qx 1 || fail "$name: more than one stop: $after"
done

# A FOR loop whose INCREMENT= no longer moves the index (2^24 + 1 is 2^24 in REAL) says so.
out=$(printf 'EXECUTE FOR A START=16777216 END=16777218 INCREMENT=1 "CALC A"\nCALC 1+1\n' | "$kav" /NOPROF)
[ "$(grep -c '^16777216.00$' <<< "$out")" = 1 ] || fail "FOR: $out"
grep -qx '<164> FOR A: INCREMENT= no longer changes the index value. Loop ended.' <<< "$out" ||
  fail "FOR message: $out"
grep -qx '2.00' <<< "$out" || fail "FOR: the next command: $out"

# Batch and /DO= runs end on SIGINT with status 1 and leave no scratch directory.
printf 'EXECUTE FOREVER "CALC 1"\n' > forever.cmd
runs=('batch job|forever.cmd' '/DO= run|/DO=EXECUTE FOREVER "CALC 1"')
for r in "${runs[@]}"; do
  IFS='|' read -r name argument <<< "$r"
  rm -f out.txt forever.LIS
  "$kav" /NOPROF "$argument" < /dev/null > out.txt 2>&1 &
  pid=$!
  listing=out.txt
  [ "$argument" = forever.cmd ] && listing=forever.LIS
  wait_for "$listing" '^1.00$' "$name"
  kill -INT "$pid"
  wait_ended "$pid" "$name" "$listing"
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  compgen -G "$work/kav-*" > /dev/null && fail "$name: scratch directory left behind"
done

# At the prompt of a terminal (line editing) SIGINT drops the typed line and the session goes
# on; ^C is sent through the terminal as a person would type it.
if command -v script > /dev/null; then
  rm -f C_KAV_OUT.TXT
  start_terminal "terminal"
  printf 'CALC 1+' >&3
  wait_prompt tty.txt "terminal: the line typed" 'KAV> CALC 1+'
  printf '\003' >&3
  wait_prompt tty.txt "terminal: the prompt after the key"
  printf 'CALC 2*3\r' >&3
  wait_for tty.txt '^6.00' "terminal"
  wait_prompt tty.txt "terminal: the prompt after"
  printf 'QUIT\r' >&3
  wait_prompt tty.txt "terminal: QUIT" 'Save output file? (Y/N) '
  printf 'N\r' >&3
  end_terminal "terminal: QUIT"
  grep -q '^2.00' lines.txt && fail "terminal: the dropped line ran: $(cat lines.txt)"
  grep -q 'Interrupted' lines.txt && fail "terminal: a stop at the prompt: $(cat lines.txt)"
  grep -q '^KAV> CALC 1+$' lines.txt || fail "terminal: typed line: $(cat lines.txt)"
fi
echo ok
