#!/usr/bin/env bash
# A session that waits for a data directory that another session is updating (DED keeps it while
# its commands are typed) can end the wait as it ends a prompt: Ctrl-C and Ctrl-D at the terminal,
# SIGINT in a piped session. The command then fails with nothing written (no entry, no WA file),
# the session goes on, and once the other session is done the same update is made.
set -uo pipefail
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
command -v script > /dev/null || { echo "ok (no script)"; exit 0; }
command -v flock > /dev/null || { echo "ok (no flock)"; exit 0; }
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
printf '(A4,3F8.2)\nc001    1.50    2.00    3.00\nc002    3.25    4.00    5.00\n' > d.txt
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=3\nPUT INIT NODESCRIPTOR\n' > init.cmd
"$kav" /P=prof/ init.cmd > /dev/null 2>&1 || fail "first PUT: $(cat init.LIS)"

# The other session: DED on the directory, holding it until Q is typed (through descriptor 4).
hold_directory() {
  rm -f hold hold.txt
  mkfifo hold
  # (in a folder of its own, whose session output file is its own)
  mkdir -p other
  (cd other && exec "$kav" /P=../prof/ < ../hold > ../hold.txt 2>&1) &
  holder=$!
  exec 4> hold
  printf 'SET WAARCHIVE ON\nDED INIT\n' >&4
  wait_for hold.txt 'Q now, if unsure what DED does' "the other session's DED"
  for _ in $(seq 400); do
    flock -n .kav.lock true 2> /dev/null || return 0
    sleep 0.05
  done
  fail "the other session's DED does not hold the directory"
}
release_directory() {
  printf 'Q\nQUIT\n' >&4
  exec 4>&-
  wait_ended "$holder" "the other session" hold.txt || fail "the other session: status $?: $(tail -5 hold.txt)"
}
no_entry() {
  grep -q "^\\\$$1 " mydata.dir && fail "$2: entry $1 written: $(cat mydata.dir)"
  [ -e "$1.KB" ] && fail "$2: WA file $1.KB written"
  compgen -G '.kav-*' > /dev/null && fail "$2: temporary file left: $(ls -a)"
  return 0
}

# At a terminal. key | entry | a line the session shows after the key
cases=(
  $'\003|K1|<169> Interrupted.'
  $'\004|K2|>>> Directory not updated: the wait was stopped.'
)
for c in "${cases[@]}"; do
  IFS='|' read -r key entry said <<< "$c"
  what="terminal, key $(printf '%s' "$key" | od -An -c | tr -d ' ')"
  hold_directory
  rm -f in tty.txt
  mkfifo in
  # (the other session's input is not kept open by this one: it sees its end)
  env script -qfec "exec $kav /P=prof/" /dev/null < in > tty.txt 2>&1 4>&- &
  pid=$!
  exec 3> in
  wait_prompt tty.txt "$what"
  printf 'SET WAARCHIVE ON\r*READ RAW "d.txt" VARS=3\rPUT %s NODESCRIPTOR\r' "$entry" >&3
  wait_for tty.txt 'Directory in use by another session: waiting.' "$what"
  sleep 0.3
  printf '%s' "$key" >&3
  wait_for tty.txt "$said" "$what: the wait does not end"
  printf 'CALC 6*7\r' >&3
  wait_for tty.txt '^42.00' "$what: the next command"
  no_entry "$entry" "$what"
  # The wait ends for good: the same update, typed again, waits and is made once the other
  # session lets the directory go.
  printf 'PUT %s NODESCRIPTOR\r' "$entry" >&3
  wait_count tty.txt 'Directory in use by another session: waiting.' 2 "$what: second PUT"
  release_directory
  wait_for tty.txt "WA:\\*$entry " "$what: the update after the other session"
  printf 'CALC 1+1\r' >&3
  wait_for tty.txt '^2.00' "$what: the command after"
  wait_prompt tty.txt "$what: the prompt after"
  printf '\004' >&3
  end_terminal "$what: Ctrl-D at the prompt"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -8 lines.txt)"
  grep -q "^\\\$$entry " mydata.dir || fail "$what: entry $entry not written: $(cat mydata.dir)"
  grep -q "^\\\$INIT " mydata.dir || fail "$what: entry INIT lost: $(cat mydata.dir)"
done

# Piped input: SIGINT stops the waiting command as it stops any other; the next line runs.
hold_directory
rm -f in out.txt
mkfifo in
"$kav" /P=prof/ < in > out.txt 2>&1 4>&- &
pid=$!
exec 3> in
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=3\nPUT P1 NODESCRIPTOR\n' >&3
wait_for out.txt 'Directory in use by another session: waiting.' "piped"
sleep 0.3
kill -INT "$pid"
wait_for out.txt '<169> Interrupted.' "piped: the wait does not end"
printf 'CALC 6*7\n' >&3
wait_for out.txt '^42.00' "piped: the next command"
no_entry P1 "piped"
release_directory
printf 'QUIT\n' >&3
exec 3>&-
wait_ended "$pid" piped out.txt || fail "piped: status $?: $(tail -5 out.txt)"
grep -q 'Stopping the command' out.txt && fail "piped: a wait is stopped as a prompt is: $(cat out.txt)"

# A batch job: SIGINT ends the run at once, with status 1 and nothing written.
hold_directory
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=3\nPUT B1 NODESCRIPTOR\nCALC 6*7\n' > job.cmd
"$kav" /P=prof/ job.cmd > /dev/null 2>&1 4>&- &
pid=$!
wait_for job.LIS 'Directory in use by another session: waiting.' "batch"
kill -INT "$pid"
wait_ended "$pid" batch job.LIS
status=$?
[ "$status" = 1 ] || fail "batch: status $status: $(tail -5 job.LIS)"
grep -q '^42.00' job.LIS && fail "batch: the job went on: $(cat job.LIS)"
no_entry B1 "batch"
release_directory
echo ok
