#!/usr/bin/env bash
# What the program says of a write is what happened: "File overwritten." only once an existing
# file was emptied, on every route that opens one; a failure gives the system's reason; a log that
# lost lines is not called kept; DROP keeps an entry whose file it cannot delete; PUT and REPLACE
# with CATALOG leave the entries after the new one in place; a long directory entry is named once,
# by the command that acts on it; a write in several blocks is in place with its whole blocks after
# each command; a directory write that fails leaves the directory as it was and says so.
set -uo pipefail
set -m  # background runs take SIGINT as a started program does
source "$(dirname "$0")/lib/session.bash" "$1"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\n' > d.txt
no_debris() {
  compgen -G "${2:-.}/.kav-*" > /dev/null && fail "$1: temporary file left: $(ls -a "${2:-.}")"
  compgen -G 'kav-*' > /dev/null && fail "$1: scratch directory left: $(ls -a)"
  return 0
}
# Runs a command as an ordinary user (as root every file could be written). The rows that need one
# run only where that user can reach the program (a clone in a folder of mode 700 is the root's
# alone); otherwise they are skipped, and a line says why.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$PWD" TMPDIR="$PWD" "$@"
  else
    "$@"
  fi
}

# Every route that opens an existing file to overwrite it: "File overwritten." only when the open
# emptied a regular file; a file the user may not write gives "Permission denied" and no such line;
# a device (a full-device node) is not overwritten.
chmod 755 "$work"
other_user=yes
if [ "$(id -u)" = 0 ] && ! other_user_runs_program 65534; then
  other_user=
  echo "skipped: the rows run as user 65534, who cannot run $kav from $work"
fi
mkdir u && chmod 777 u
cd u
cp ../d.txt .
ln -s /dev/full full
# route | command that opens "target"
routes=(
  'SET RAWOUT|SET RAWOUT "target"\nRAWOUT "line"\nSET RAWOUT CLOSE'
  'SET LOG|SET LOG "target"\nSET LOG OFF'
  '*WRITE|*READ RAW "d.txt" VARS=2\n*WRITE 1-2 "target"'
  '*WRITE KAV|*READ RAW "d.txt" VARS=2\n*WRITE KAV "target" NODESCRIPTOR\n*WRITE KAV CLOSE'
)
if [ -n "$other_user" ]; then
for r in "${routes[@]}"; do
  IFS='|' read -r name commands <<< "$r"
  file=target
  [ "$name" = '*WRITE KAV' ] && file=target.KB
  # A regular file the user owns: overwritten, and said so after the open.
  rm -f "$file" && printf 'old\n' > "$file" && chmod 666 "$file"
  out=$(printf "SET OVERWRITE ON\n$commands\n" | as_user "$kav" /NOPROF 2>&1)
  grep -qx "already exists:$file" <<< "$out" || fail "$name: not announced: $out"
  grep -qx 'File overwritten.' <<< "$out" || fail "$name: overwrite not said: $out"
  printf 'old\n' | cmp -s - "$file" && fail "$name: not overwritten"
  # A file the user may not write.
  rm -f "$file" && printf 'old\n' > "$file" && chmod 444 "$file"
  out=$(printf "SET OVERWRITE ON\n$commands\n" | as_user "$kav" /NOPROF 2>&1)
  grep -qx 'File overwritten.' <<< "$out" && fail "$name: overwrite said of a refused open: $out"
  grep -q 'Permission denied' <<< "$out" || fail "$name: no reason for the refusal: $out"
  [ "$(cat "$file")" = old ] || fail "$name: the refused file changed"
  no_debris "$name"
  # The full-device node: nothing is overwritten, and the failure is said.
  if [ "$name" != '*WRITE KAV' ]; then
    rm -f "$file" && ln -s /dev/full "$file"
    out=$(printf "SET OVERWRITE ON\n$commands\n" | as_user "$kav" /NOPROF 2>&1)
    grep -qx 'File overwritten.' <<< "$out" && fail "$name: overwrite said of a device: $out"
    grep -q 'No space left on device' <<< "$out" || fail "$name: full device not said: $out"
  fi
  rm -f "$file"
done

# A batch listing that cannot be opened gives the system's reason.
printf 'CALC 1\n' > a.cmd
printf 'old\n' > a.LIS
chmod 444 a.LIS
as_user "$kav" /NOPROF a.cmd > out.txt 2>&1
status=$?
[ "$status" = 1 ] || fail "listing: status $status"
grep -qx '<799> I/O status 13: Permission denied' out.txt || fail "listing reason: $(cat out.txt)"
grep -q 'Bad file descriptor' out.txt && fail "listing: wrong reason: $(cat out.txt)"
[ "$(cat a.LIS)" = old ] || fail "listing changed"
fi

# A command log on a full device loses its lines: said, not called kept, and a batch run fails.
out=$(printf 'SET OVERWRITE ON\nSET LOG "full"\nCALC 1\nCALC 2\nQUIT\n' | "$kav" /NOPROF /BATCH 2>&1)
status=$?
[ "$status" = 1 ] || fail "log on a full device: status $status"
grep -qx '<799> I/O status 28: No space left on device' <<< "$out" || fail "log failure not said: $out"
grep -q 'Command logfile kept' <<< "$out" && fail "a log that lost lines was called kept: $out"
grep -qx '2.00' <<< "$out" || fail "log: the run stopped: $out"
# A log that was written whole is kept, and the run ends with status 0.
out=$(printf 'SET LOG "good.log"\nCALC 1\nQUIT\n' | "$kav" /NOPROF /BATCH 2>&1)
status=$?
[ "$status" = 0 ] || fail "sound log: status $status"
grep -qx '>>> Command logfile kept.' <<< "$out" || fail "sound log: $out"
cd "$work"

# Data directories.
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/lib/mydata.dir\n' "$work" > prof/profile.kav
mkdir lib
run() { printf 'SET WAARCHIVE ON\n%b\n' "$1" > job.cmd && "$kav" /P=prof/ job.cmd < /dev/null > /dev/null 2>&1; }
run '*READ RAW "d.txt" VARS=2\nPUT OLD NODESCRIPTOR\nPUT OLD3 NODESCRIPTOR\nPUT VOTES NODESCRIPTOR' ||
  fail "PUT: $(cat job.LIS)"
run "*READ RAW \"d.txt\" VARS=2\n*WRITE KAV \"$work/far\" NODESCRIPTOR\n*WRITE KAV CLOSE
*WRITE KAV \"$work/cat_file\" NODESCRIPTOR\n*WRITE KAV CLOSE" || fail "*WRITE KAV: $(cat job.LIS)"

if [ -n "$other_user" ]; then
# DROP of a WA file that cannot be deleted (the user's own files in a folder the user may not
# write): the external-file question, answered No in batch; entry and file stay.
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 lib/mydata.dir lib/VOTES.KB
  chmod 777 u
fi
cp lib/mydata.dir before.dir
chmod 555 lib
printf 'SET WAARCHIVE ON\nDROP VOTES NOASK\n' > u/drop.cmd
(cd u && as_user "$kav" /P=../prof/ drop.cmd < /dev/null > /dev/null 2>&1)
status=$?
chmod 755 lib
[ "$status" = 1 ] || fail "DROP of an undeletable file: status $status"
grep -q '<799> I/O status 13: Permission denied' u/drop.LIS || fail "DROP reason: $(cat u/drop.LIS)"
grep -qx 'There is a problem with an external file: Answer' u/drop.LIS || fail "DROP question: $(cat u/drop.LIS)"
grep -qx 'Directory entry not changed.' u/drop.LIS || fail "DROP: $(cat u/drop.LIS)"
grep -q 'WA dropped' u/drop.LIS && fail "DROP said dropped: $(cat u/drop.LIS)"
cmp -s lib/mydata.dir before.dir || fail "DROP changed the directory"
[ -f lib/VOTES.KB ] || fail "DROP: VOTES.KB gone"

# Every update of a directory the user may not read gives the system's reason, as GET does.
if [ "$(id -u)" = 0 ]; then chown root lib/mydata.dir; fi
chmod 600 lib/mydata.dir
for c in 'PUT NEW NODESCRIPTOR' 'REPLACE OLD NOASK' 'DROP OLD NOASK' 'DED NEW' 'GET OLD'; do
  printf 'SET WAARCHIVE ON\n*READ RAW "%s/d.txt" VARS=2\n%s\n' "$work" "$c" > u/job.cmd
  if [ "$(id -u)" != 0 ]; then chmod 000 lib/mydata.dir; fi
  (cd u && as_user "$kav" /P=../prof/ job.cmd < /dev/null > /dev/null 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "$c on an unreadable directory: status $status"
  grep -qx '<799> I/O status 13: Permission denied' u/job.LIS || fail "$c: reason: $(cat u/job.LIS)"
  grep -q 'Input/output error' u/job.LIS && fail "$c: wrong reason: $(cat u/job.LIS)"
done
chmod 444 lib/mydata.dir
[ "$(id -u)" = 0 ] && chown 65534:65534 lib/mydata.dir
cmp -s lib/mydata.dir before.dir || fail "the refused updates changed the directory"
fi

# PUT ... CATALOG before other entries, and REPLACE ... CATALOG, by Z$, A$ and FULL.
run "SET Z\$ \"$work/far.KB\"\nPUT FAR CATALOG NOASK Z\$" || fail "PUT CATALOG Z\$: $(cat job.LIS)"
run "SET A\$ \"$work/far.KB\"\nPUT FAR2 CATALOG NOASK A\$" || fail "PUT CATALOG A\$: $(cat job.LIS)"
cp far.KB FAR3.KB
mv FAR3.KB lib/
run "PUT FAR3 CATALOG NOASK FULL" || fail "PUT CATALOG FULL: $(cat job.LIS)"
run "SET Z\$ \"$work/cat_file.KB\"\nREPLACE FAR NOASK CATALOG Z\$" || fail "REPLACE CATALOG: $(cat job.LIS)"
run "SET Z\$ \"$work/cat_file.KB\"\nPUT ZZZZZ CATALOG NOASK Z\$\nSET Z\$ \"$work/far.KB\"
REPLACE ZZZZZ NOASK CATALOG Z\$" || fail "REPLACE CATALOG of the last entry: $(cat job.LIS)"
names=$(grep '^\$' lib/mydata.dir | tail -n +3 | cut -c2-9 | tr -s ' \n' ' ')
[ "$names" = "FAR FAR2 FAR3 OLD OLD3 VOTES ZZZZZ " ] || fail "entries after CATALOG: $names"
grep -A1 '^\$FAR ' lib/mydata.dir | grep -qx "F   0$work/cat_file.KB" || fail "REPLACE CATALOG entry: $(cat lib/mydata.dir)"
grep -A1 '^\$ZZZZZ ' lib/mydata.dir | grep -qx "F   0$work/far.KB" || fail "REPLACE ZZZZZ: $(cat lib/mydata.dir)"
grep -A1 '^\$FAR3 ' lib/mydata.dir | grep -qx "F   0$work/lib/FAR3.KB" || fail "FULL entry: $(cat lib/mydata.dir)"
[ -f far.KB ] && [ -f cat_file.KB ] || fail "a catalogued file was removed"

# An entry of 48 records (45 "D" lines): only GET of that entry says that records are ignored,
# once; PUT, DROP, REPLACE and GET of other entries say nothing of it; the rewrite keeps it whole.
{
  sed -n '1,/^\$TABLE/p' lib/mydata.dir
  printf '$LONG    WA  long entry\nF   0*OLD.KB\n'
  for i in $(seq 45); do printf 'D   line %d of the description\n' "$i"; done
  printf 'O02:01:202603:04:?              0\n'
  sed -n '/^\$TABLE/,$p' lib/mydata.dir | tail -n +2
} > long.dir
chmod u+w lib/mydata.dir
cp long.dir lib/mydata.dir
run '*READ RAW "d.txt" VARS=2\nPUT NEW NODESCRIPTOR\nREPLACE NEW NOASK\nDROP NEW NOASK\nGET OLD' ||
  fail "commands beside a long entry: $(cat job.LIS)"
grep -q '<998>' job.LIS && fail "998 said of another entry: $(cat job.LIS)"
[ "$(grep -c '^D   line' lib/mydata.dir)" = 45 ] || fail "the long entry was cut"
run 'GET LONG' || fail "GET LONG: $(cat job.LIS)"
[ "$(grep -c '<998> Exceeding directory entries ignored' job.LIS)" = 1 ] || fail "998 of LONG: $(cat job.LIS)"
grep -qx 'Entry LONG: records after 38 not acted on.' job.LIS || fail "998 names no entry: $(cat job.LIS)"

# A directory that the file-size limit stops from being written: message 208 says it is
# unchanged and why; the WA file PUT wrote goes in place with its entry or not at all, so neither
# is there and "WA not saved" is said; the directory is read-only again and no temporary file is
# left. The same PUT without the limit then finds no stray file ("exists, but it should not!").
{
  sed -n '1,/^\$TABLE/p' lib/mydata.dir
  for i in $(seq 1000 1399); do
    printf '$A%s    WA  descriptor of a work area kept for the test\nF   0*A%s.KB\nO02:01:202603:04:?              0\n' "$i" "$i"
  done
  sed -n '/^\$TABLE/,$p' lib/mydata.dir | tail -n +2
} > big.dir
cp big.dir lib/mydata.dir
chmod 444 lib/mydata.dir
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=2\nPUT ZZ NODESCRIPTOR\n' > job.cmd
(ulimit -f 20 && exec "$kav" /P=prof/ job.cmd < /dev/null > /dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "PUT into a directory past the limit: status $status"
cmp -s lib/mydata.dir big.dir || fail "the directory changed"
[ "$(stat -c %a lib/mydata.dir)" = 444 ] || fail "directory mode $(stat -c %a lib/mydata.dir)"
no_debris "directory past the limit" lib
grep -qx '<799> I/O status 27: File too large' job.LIS || fail "208 reason: $(cat job.LIS)"
grep -qx '<208> Error during directory write, directory unchanged.' job.LIS || fail "208: $(cat job.LIS)"
grep -qx '<202> WA not saved' job.LIS || fail "208 without 202: $(cat job.LIS)"
grep -q 'may be damaged\|Dir_scratch\|kept without entry' job.LIS && fail "208 old wording: $(cat job.LIS)"
[ -e lib/ZZ.KB ] && fail "ZZ.KB put in place without its entry"
"$kav" /P=prof/ job.cmd < /dev/null > /dev/null 2>&1 || fail "PUT ZZ without the limit: $(cat job.LIS)"
grep -q 'should not' job.LIS && fail "PUT ZZ found a stray file: $(cat job.LIS)"
grep -q '^\$ZZ ' lib/mydata.dir && [ -f lib/ZZ.KB ] || fail "PUT ZZ without the limit: $(ls lib)"
[ "$(stat -c %a lib/ZZ.KB)" = 444 ] && [ "$(stat -c %a lib/mydata.dir)" = 444 ] ||
  fail "PUT ZZ: modes $(stat -c %a lib/ZZ.KB lib/mydata.dir)"
no_debris "PUT ZZ without the limit" lib

# *WRITE KAV in several blocks: when each command ends, its file is in place with every block so
# far; a signal that ends the run between blocks leaves those blocks, and no temporary file.
printf 'old\n' > multi.KB
printf '*READ RAW "d.txt" VARS=2\nSET OVERWRITE ON\n*WRITE KAV "multi" NODESCRIPTOR
*WRITE KAV NODESCRIPTOR\nEXECUTE FOREVER "CALC 6*7"\n' > blocks.cmd
for signal in TERM INT HUP; do
  rm -f blocks.LIS
  "$kav" /NOPROF blocks.cmd < /dev/null > /dev/null 2>&1 &
  pid=$!
  wait_for blocks.LIS '^42.00$' "multi-block SIG$signal"
  cp multi.KB seen.KB
  out=$(printf '*READ KAV "seen" CONTENTS\n' | "$kav" /NOPROF 2>&1)
  grep -q '^WA#   2 :' <<< "$out" || fail "SIG$signal: the blocks were not in place before the close: $out"
  kill -s "$signal" "$pid"
  { wait_ended "$pid" "multi-block SIG$signal" blocks.LIS; } 2> /dev/null
  cmp -s multi.KB seen.KB || fail "SIG$signal: the interrupted run changed the blocks written"
  no_debris "multi-block SIG$signal"
done
# Another session reads the file of a connection still open.
out=$(printf '*READ RAW "d.txt" VARS=2\n*WRITE KAV EXPORT "open" F=8 D=2 NODESCRIPTOR\nERASE
*READ KAV "open"\nLIST\n' | "$kav" /NOPROF 2>&1)
grep -q 'does not exist' <<< "$out" && fail "the open connection's file is not there: $out"
grep -qx '   2 c002  3.25' <<< "$out" || fail "the open connection's file: $out"
# A later block that the file-size limit stops: the file keeps the blocks before it, and says so;
# the job stops there with status 1.
write_wide_data wide.txt
printf '*READ RAW "d.txt" VARS=2\nSET OVERWRITE ON\n*WRITE KAV "lim" NODESCRIPTOR\n*READ RAW "wide.txt" VARS=100
*WRITE KAV NODESCRIPTOR\nCALC 6*7\n' > limit.cmd
(ulimit -f 500 && exec "$kav" /NOPROF limit.cmd < /dev/null > /dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "a failed later block: status $status: $(cat limit.LIS)"
grep -qx '>>> WA not written. The file keeps the WAs written before.' limit.LIS || fail "later block: $(cat limit.LIS)"
grep -qx '42.00' limit.LIS && fail "later block: the job went on: $(cat limit.LIS)"
out=$(printf '*READ KAV "lim" CONTENTS\n' | "$kav" /NOPROF 2>&1)
grep -q '^WA#   1 :' <<< "$out" || fail "later block: the first block lost: $out"
grep -q '^WA#   2 :' <<< "$out" && fail "later block: part of the failed block kept: $out"
no_debris "a failed later block"
for ending in '*WRITE KAV CLOSE' 'QUIT'; do
  printf 'old\n' > multi.KB
  printf "*READ RAW \"d.txt\" VARS=2\nSET OVERWRITE ON\n*WRITE KAV \"multi\" NODESCRIPTOR\n*WRITE KAV NODESCRIPTOR\n$ending\n" |
    "$kav" /NOPROF > /dev/null 2>&1
  out=$(printf '*READ KAV "multi" CONTENTS\n' | "$kav" /NOPROF 2>&1)
  grep -q '^WA#   2 :' <<< "$out" || fail "$ending: the blocks were not kept: $out"
done
echo ok
