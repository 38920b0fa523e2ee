#!/usr/bin/env bash
# Connections kept open between commands (SET RAWOUT, *WRITE ... LEAVEOPEN, SET LOG, the print
# file): an old file stays until the first command that writes to it ends; what a command wrote is
# in the file when the command ends, and stays there when the session is then ended by SIGTERM,
# SIGHUP or kill -9 ("File overwritten." said once, when it is); a kill -9 leaves temporaries that
# the next session writing in the folder removes. A write that fails (a file-size limit, a full
# device) says so, fails the run and leaves the file as the last whole command left it. Files
# written as a set (SPADN's DAD and LAD) are put in place together or not at all. Protections that
# PUT sets stay when a closed terminal ends the session. A closed output pipe ends the run with
# status 141 and keeps the session output.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\n' > d.txt
# A full device of the test's own (the number of /dev/full), which no other run can change.
mknod full.node c 1 7 || fail "no full-device node could be made"

# name | the line that opens the connection | whether that line writes to it | a line that writes
# to it | a line the file then holds (a pattern)
rows=(
  'SET RAWOUT|SET RAWOUT "kept.txt"|n|*WRITE 1-2|^c0011\.502\.00$'
  '*WRITE LEAVEOPEN|*WRITE 1-2 "kept.txt" LEAVEOPEN|y|*WRITE 1-2|^c0023\.254\.00$'
  'SET LOG|SET LOG "kept.txt"|y|LIST 1|^LIST 1$'
  'print file|PRINT ALL "./kept.txt"|y|LIST 1|c002'
)

# The output of the session shows that the line before "CALC n" has ended.
step=100
done_before() {
  step=$((step + 1))
  printf 'CALC %d\n' "$step" >&3
  wait_for out.txt "^$step\.00\$" "$1"
}

for r in "${rows[@]}"; do
  IFS='|' read -r name opening opening_writes writing holds <<< "$r"
  for signal in TERM HUP KILL; do
    case_name="$name, SIG$signal"
    rm -f kept.txt .kav-*
    echo OLD > kept.txt
    start_piped
    printf '*READ RAW "d.txt" VARS=2\nSET OVERWRITE ON\n%s\n' "$opening" >&3
    done_before "$case_name: opening"
    if [ "$opening_writes" = n ]; then
      [ "$(cat kept.txt)" = OLD ] || fail "$case_name: the old file went before anything was written"
      grep -q 'File overwritten' out.txt && fail "$case_name: overwritten said before it was"
    else
      grep -q OLD kept.txt && fail "$case_name: the opening's records are not in place"
    fi
    printf '%s\n' "$writing" >&3
    done_before "$case_name: writing"
    grep -qE "$holds" kept.txt || fail "$case_name: what the command wrote is not in place: $(cat kept.txt)"
    [ "$(grep -c 'File overwritten' out.txt)" = 1 ] || fail "$case_name: overwritten not said once: $(cat out.txt)"
    cp kept.txt before_signal.txt
    kill -"$signal" "$pid"
    { wait_ended "$pid" "$case_name" out.txt; } 2> /dev/null
    exec 3>&-
    grep -qE "$holds" kept.txt || fail "$case_name: the file lost what was written: $(cat kept.txt)"
    [ "$signal" = KILL ] || cmp -s kept.txt before_signal.txt || fail "$case_name: the file changed at the end"
    if [ "$signal" = KILL ]; then
      # The next session that writes in the folder removes what the killed one left.
      printf '*READ RAW "d.txt" VARS=2\n*WRITE 1-2 "other.txt"\n' | "$kav" /NOPROF > /dev/null 2>&1
    fi
    compgen -G '.kav-*' > /dev/null && fail "$case_name: temporary file left: $(ls -a)"
  done
done

# A live session's temporaries are not another session's to remove.
rm -f kept.txt
start_piped
printf 'SET RAWOUT "kept.txt"\n' >&3
done_before "a live session"
live=$(compgen -G '.kav-*')
[ -n "$live" ] || fail "no temporary of the open connection"
printf '*READ RAW "d.txt" VARS=2\n*WRITE 1-2 "other.txt"\n' | "$kav" /NOPROF > /dev/null 2>&1
[ -e "$live" ] || fail "a live session's temporary was removed"
printf 'QUIT\nN\n' >&3
exec 3>&-
wait_ended "$pid" "a live session" out.txt
compgen -G '.kav-*' > /dev/null && fail "a temporary outlived QUIT: $(ls -a)"

# A write that a file-size limit stops: said, status 1, and the file holds the first command's
# records whole (compared with the file of a run that wrote them alone).
(
  echo '(A4,2F8.2)'
  for i in $(seq 150); do printf 'c%03d%8.2f%8.2f\n' "$i" "$i.5" 2; done
) > wide.txt
printf '*READ RAW "wide.txt" VARS=2\nSET RAWOUT "one.txt"\n*WRITE 1-2 LEAVEOPEN\n' > one.cmd
"$kav" /NOPROF one.cmd > /dev/null 2>&1 || fail "one write: $(cat one.LIS)"
# The connection, and its writes (the first one of the second kind is the opening line).
for connection in 'SET RAWOUT "limited.txt"\n*WRITE 1-2 LEAVEOPEN' '*WRITE 1-2 "limited.txt" LEAVEOPEN'; do
  rm -f limited.txt limited.LIS
  printf "*READ RAW \"wide.txt\" VARS=2\n$connection\n*WRITE 1-2 LEAVEOPEN\n" > limited.cmd
  # One write of 2250 bytes fits under the limit of 3 KB, a second does not.
  (ulimit -f 3 && "$kav" /NOPROF limited.cmd < /dev/null > /dev/null 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "$connection under a file-size limit: status $status: $(cat limited.LIS)"
  grep -q 'File too large' limited.LIS || fail "$connection: the failure not said: $(cat limited.LIS)"
  grep -q 'keeps what it held before this command' limited.LIS || fail "$connection: what the file keeps not said"
  [ "$(grep -c '^Wrote 2 variables' limited.LIS)" = 1 ] || fail "$connection: the failed write said written"
  cmp -s one.txt limited.txt || fail "$connection: the file is not as the first write left it"
  compgen -G '.kav-*' > /dev/null && fail "$connection: temporary file left: $(ls -a)"
done

# A full device: the error comes with the command, and nothing says the records were written.
ln -s full.node full.txt
printf '*READ RAW "d.txt" VARS=2\n*WRITE 1-2 "full.txt" LEAVEOPEN\nCALC 1\n' > full.cmd
"$kav" /NOPROF full.cmd < /dev/null > /dev/null 2>&1
status=$?
[ "$status" = 1 ] || fail "LEAVEOPEN on a full device: status $status"
grep -q 'No space left on device' full.LIS || fail "full device: not said: $(cat full.LIS)"
grep -q '^Wrote' full.LIS && fail "full device: said written: $(cat full.LIS)"

[ -c full.node ] || fail "full device: the device node was removed or replaced"

# A target that is no regular file is never asked about: CP and MM refuse a socket and write to a
# named pipe that a process reads, without the overwrite question.
printf 'a 1\nb 2\n' > in.txt
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock
mkfifo fifo
for tool in CP MM; do
  printf 'TO\n%s in.txt sock\nQ\n' "$tool" > tool.cmd
  "$kav" /NOPROF tool.cmd < /dev/null > /dev/null 2>&1
  grep -q 'Is a socket' tool.LIS || fail "$tool onto a socket: not said: $(cat tool.LIS)"
  grep -q 'already exists\|Overwrite it' tool.LIS && fail "$tool onto a socket: asked: $(cat tool.LIS)"
  timeout 20 cat fifo > got.txt &
  reader=$!
  printf 'TO\n%s in.txt fifo\nQ\n' "$tool" > tool.cmd
  timeout 20 "$kav" /NOPROF tool.cmd < /dev/null > /dev/null 2>&1
  grep -q 'already exists\|Overwrite it' tool.LIS && fail "$tool onto a pipe with a reader: asked: $(cat tool.LIS)"
  # MM asks further questions that the job does not answer: its output is not written then.
  [ "$tool" = MM ] && kill "$reader" 2> /dev/null
  wait "$reader" 2> /dev/null
  [ "$tool" = MM ] || grep -qx 'b 2' got.txt || fail "CP onto a pipe with a reader: $(cat got.txt)"
done

# SPADN's data and dictionary are one set: when the dictionary cannot be written, the old data file
# stays; when both can, both are new.
spadn() {
  printf '*READ RAW "d.txt" VARS=2\nSET OVERWRITE ON\n*WRITE 1-2 SPADN "nd"\n' > spadn.cmd
  "$kav" /NOPROF spadn.cmd < /dev/null > /dev/null 2>&1
}
for failing in LAD DAD; do
  rm -f nd.DAD nd.LAD
  echo 'old data' > nd.DAD
  echo 'old dictionary' > nd.LAD
  rm "nd.$failing"
  ln -s full.node "nd.$failing"
  spadn
  status=$?
  [ "$status" = 1 ] || fail "SPADN with a failing $failing: status $status: $(cat spadn.LIS)"
  grep -q 'SPAD-data/dict written' spadn.LIS && fail "SPADN with a failing $failing: said written"
  [ "$failing" = DAD ] || [ "$(cat nd.DAD)" = 'old data' ] || fail "failing LAD: the old DAD is gone: $(ls -l)"
  [ "$failing" = LAD ] || [ "$(cat nd.LAD)" = 'old dictionary' ] || fail "failing DAD: the old LAD is gone"
  compgen -G '.kav-*' > /dev/null && fail "SPADN with a failing $failing: temporary left: $(ls -a)"
done
[ -c full.node ] || fail "SPADN: the device node was removed or replaced"
rm -f nd.DAD nd.LAD
echo 'old data' > nd.DAD
echo 'old dictionary' > nd.LAD
spadn || fail "SPADN: $(cat spadn.LIS)"
grep -qx "'c001'  1.50 2.00" nd.DAD || fail "SPADN data: $(cat nd.DAD)"
grep -q 'V00002' nd.LAD || fail "SPADN dictionary: $(cat nd.LAD)"
[ "$(grep -c 'File overwritten' spadn.LIS)" = 2 ] || fail "SPADN: both overwrites not said: $(cat spadn.LIS)"

# 154 PUTs make 154 read-only WA files, and a closed terminal (SIGHUP) at the end leaves every one
# of them read-only; so does a REPLACE, which makes the old file writable only while it replaces it.
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
rm -f in out.txt
mkfifo in
"$kav" /P=prof/ < in > out.txt 2>&1 &
pid=$!
exec 3> in
{
  printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=2\n'
  for k in $(seq 154); do printf 'PUT B%d NODESCRIPTOR\n' "$k"; done
  printf 'REPLACE B1 NOASK\n'
} >&3
done_before "154 PUTs"
kill -HUP "$pid"
{ wait_ended "$pid" "154 PUTs" out.txt; } 2> /dev/null
exec 3>&-
for k in $(seq 154); do
  [ -f "B$k.KB" ] || fail "no B$k.KB: $(tail -5 out.txt)"
  [ "$(stat -c %A "B$k.KB" | cut -c3)" = w ] && fail "B$k.KB writable after the hang-up"
done
chmod u+w ./*.KB mydata.dir

# A closed output pipe ends a piped run with status 141; the session output stays, as after any
# signal.
rm -f C_KAV_OUT.TXT
for _ in $(seq 3000); do echo 'CALC 1'; done > many.cmd
"$kav" /NOPROF < many.cmd 2> /dev/null | head -1 > /dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] || fail "closed output pipe: status $status"
[ -e C_KAV_OUT.TXT ] || fail "closed output pipe: the session output is gone"
# A /DO= run writes its listing to standard output at its end: more than a pipe holds.
rm -f C_KAV_OUT.TXT
(
  echo '(A4,2F8.2)'
  for i in $(seq 3000); do printf 'c%03d%8.2f%8.2f\n' "$((i % 1000))" "$i.5" 2; done
) > many.txt
"$kav" /NOPROF '/DO=*READ RAW "many.txt" VARS=2;LIST 1-2' 2> /dev/null | head -1 > /dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] || fail "/DO= into a closed output pipe: status $status"
[ -e C_KAV_OUT.TXT ] || fail "/DO= into a closed output pipe: the session output is gone"
echo ok
