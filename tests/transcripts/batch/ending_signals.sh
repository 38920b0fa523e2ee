#!/usr/bin/env bash
# Every signal whose default action ends the process ends a batch run that is writing a file the
# same way: the file it replaces stays whole, no temporary file and no scratch directory are left,
# the listing's last line names the signal, and the exit status is the signal's own (SIGINT ends a
# batch run with status 1). A file-size limit makes the write fail ("File too large"): the run's
# own error path reports it, on every route that writes, and nothing is left behind.
# The signals keep their default actions here: nothing is ignored before the program starts.
set -uo pipefail
set -m  # background runs take SIGINT as a started program does
source "$(dirname "$0")/lib/session.bash" "$1"
ulimit -c 0  # SIGQUIT's default action dumps core

# 3000 cases of 100 variables, written again and again.
write_wide_data data.txt
{
  echo '*READ RAW "data.txt" VARS=100'
  echo 'SET OVERWRITE ON'
  for _ in $(seq 300); do echo '*WRITE 1-100 "big.txt" D=4'; done
} > writes.cmd

no_debris() {
  compgen -G '.kav-*' > /dev/null && fail "$1: temporary file left: $(ls -a)"
  compgen -G 'kav-*' > /dev/null && fail "$1: scratch directory left: $(ls -a)"
  return 0
}

# signal | exit status
signals=(INT:1 TERM HUP PIPE QUIT XCPU XFSZ ALRM USR1 USR2 VTALRM PROF IO PWR STKFLT RTMIN RTMIN+3 RTMIN+12 RTMAX-1 RTMAX)
for row in "${signals[@]}"; do
  signal=${row%%:*}
  expected=$((128 + $(kill -l "$signal")))
  [ "$row" != "$signal" ] && expected=${row#*:}
  printf 'old\n' > big.txt
  rm -f writes.LIS
  "$kav" /NOPROF writes.cmd < /dev/null > /dev/null 2>&1 &
  pid=$!
  # The first write is in place: the run is among its writes.
  for _ in $(seq 400); do
    [ "$(head -1 big.txt)" = old ] || break
    sleep 0.05
  done
  kill -s "$signal" "$pid"
  { wait_ended "$pid" "SIG$signal" writes.LIS; } 2> /dev/null
  status=$?
  [ "$status" = "$expected" ] || fail "SIG$signal: status $status, not $expected"
  no_debris "SIG$signal"
  [ "$(wc -l < big.txt)" = 30000 ] || fail "SIG$signal: big.txt is not whole: $(wc -l < big.txt) lines"
  [ "$(tail -1 writes.LIS)" = "KAV interrupted by SIG$signal (batch mode) 02:01:2026 at 03:04" ] ||
    fail "SIG$signal: listing ends: $(tail -1 writes.LIS)"
done

# The CPU-time limit sends SIGXCPU at its soft limit.
printf 'EXECUTE FOREVER "CALC 1"\n' > forever.cmd
{ (ulimit -S -t 1 && exec "$kav" /NOPROF forever.cmd < /dev/null > /dev/null 2>&1); } 2> /dev/null
status=$?
[ "$status" = $((128 + $(kill -l XCPU))) ] || fail "CPU limit: status $status"
no_debris "CPU limit"
[ "$(tail -1 forever.LIS)" = "KAV interrupted by SIGXCPU (batch mode) 02:01:2026 at 03:04" ] ||
  fail "CPU limit: listing ends: $(tail -1 forever.LIS)"

# Every real-time signal is named in the listing as the shell names it (SIGRTMIN+12, SIGRTMAX-1).
first=$(kill -l RTMIN)
last=$(kill -l RTMAX)
for number in $(seq "$first" "$last"); do
  name=SIG$(kill -l "$number")
  rm -f forever.LIS
  "$kav" /NOPROF forever.cmd < /dev/null > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    [ -s forever.LIS ] && break
    sleep 0.02
  done
  kill -s "$number" "$pid"
  { wait_ended "$pid" "$name" forever.LIS; } 2> /dev/null
  [ "$(tail -1 forever.LIS)" = "KAV interrupted by $name (batch mode) 02:01:2026 at 03:04" ] ||
    fail "$name: listing ends: $(tail -1 forever.LIS)"
done

# The file-size limit on every route that writes a file: the write fails with the system's reason,
# the run ends with status 1 and its own last line, and nothing is left but what was there.
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%099d\n", i }' > wide.txt
# name | commands after reading the data | blocks of the limit | file that must not appear
routes=(
  '*WRITE|*WRITE 1-100 "out.txt"|500|out.txt'
  '*WRITE KAV|*WRITE KAV "out"\n*WRITE KAV CLOSE|500|out.KB'
  'PUT|SET WAARCHIVE ON\nPUT ZZ NODESCRIPTOR|500|ZZ.KB'
  ')CP|)CP wide.txt out.txt|20|out.txt'
)
for r in "${routes[@]}"; do
  IFS='|' read -r name commands blocks made <<< "$r"
  rm -f job.LIS mydata.dir
  printf "*READ RAW \"data.txt\" VARS=100\n$commands\nCALC 6*7\n" > job.cmd
  (ulimit -f "$blocks" && exec "$kav" /P=prof/ job.cmd < /dev/null > /dev/null 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "$name under the limit: status $status"
  no_debris "$name under the limit"
  [ -e "$made" ] && fail "$name under the limit: $made made"
  grep -q 'File too large' job.LIS || fail "$name under the limit: no reason: $(tail -5 job.LIS)"
  grep -qx '42.00' job.LIS && fail "$name under the limit: the run went on"
  [ "$(tail -1 job.LIS)" = "KAV aborted (batch mode) 02:01:2026 at 03:04" ] ||
    fail "$name under the limit: listing ends: $(tail -1 job.LIS)"
done

# A piped session whose output outgrows the limit says so and ends with status 1.
(ulimit -f 20 && printf '*READ RAW "data.txt" VARS=100\nLIST 1-100\nQUIT\n' |
  exec "$kav" /NOPROF > piped.txt 2> err.txt)
status=$?
[ "$status" = 1 ] || fail "piped output under the limit: status $status"
grep -q 'File too large' err.txt || fail "piped output: $(cat err.txt)"
no_debris "piped output under the limit"
echo ok
