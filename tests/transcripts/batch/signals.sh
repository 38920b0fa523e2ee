#!/usr/bin/env bash
# A session ended by SIGTERM, SIGHUP or SIGPIPE removes its private scratch directory and ends as
# the signal says; the session output file stays for the next start.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
# The session waits for input on a pipe that stays open; the signal ends it there.
for signal in TERM HUP; do
  rm -f C_KAV_OUT.TXT
  start_piped
  wait_for_file "$work/kav-*" "$signal"
  kill -s "$signal" "$pid"
  { wait_ended "$pid" "$signal" out.txt; } 2> /dev/null
  status=$?
  exec 3>&-
  [ "$status" -gt 128 ] || fail "$signal: status $status"
  compgen -G "$work/kav-*" > /dev/null && fail "$signal: scratch directory left behind"
  [ -f C_KAV_OUT.TXT ] || fail "$signal: session output file removed"
done

# Output into a pipe whose reader has gone.
rm -f C_KAV_OUT.TXT in
mkfifo in out
"$kav" /NOPROF < in > out 2> err.txt &
pid=$!
exec 3> in
exec 4< out
read -r banner <&4
exec 4<&-
wait_for_file "$work/kav-*" PIPE
printf 'STATUS\n' >&3
{ wait_ended "$pid" PIPE err.txt; } 2> /dev/null
status=$?
exec 3>&-
[ "$status" != 0 ] || fail "PIPE: status 0 after the reader went away"
compgen -G "$work/kav-*" > /dev/null && fail "PIPE: scratch directory left behind"
[ -f C_KAV_OUT.TXT ] || fail "PIPE: session output file removed"
[ -n "$banner" ] || fail "PIPE: no banner"
echo ok
