#!/usr/bin/env bash
# Writes that keep to the file system's word: a new file through a link that leads to a name not
# yet taken is made at the link's end; SIGINT stops a long toolbox sort at a safe point, its output
# not made; a record longer than the work area could take is refused with a message, and
# memory stays bounded; no temporary file outlives a run that a signal ends.
set -uo pipefail
set -m  # background runs take SIGINT as a started program does
source "$(dirname "$0")/lib/session.bash" "$1"

# SET RAWOUT onto a dangling link creates the link's target, and the link stays.
ln -s made.txt dangling
out=$(printf 'SET RAWOUT "dangling"\nRAWOUT "through the link"\nSET RAWOUT OFF\n' | "$kav" /NOPROF 2>&1)
grep -q '<799>' <<< "$out" && fail "dangling link refused: $out"
[ -L dangling ] || fail "the link was replaced"
grep -qx 'through the link' made.txt || fail "the link's target: $(cat made.txt 2> /dev/null)"

# SIGINT during a file sort: "<169> Interrupted.", no output file and no temporary file, and the
# session goes on.
awk 'BEGIN { for (i = 0; i < 1500000; i++) printf "%08d line\n", (i * 7919) % 100000000 }' > big.txt
start_piped
printf ')SO big.txt(1,8) sorted.txt\n' >&3
# The file sort's scratch files (in TMPDIR, beside the one the session holds from its start) show
# that the sort is under way: a SIGINT before the line is read would stop no sort.
for _ in $(seq 400); do
  [ "$(compgen -G 'kav-*/unit-*' | wc -l)" -ge 2 ] && break
  sleep 0.05
done
[ "$(compgen -G 'kav-*/unit-*' | wc -l)" -ge 2 ] || fail "sort: no scratch file of the sort: $(ls -a kav-*)"
kill -INT "$pid"
wait_for out.txt '^<169> Interrupted\.$' "sort"
printf 'CALC 6*7\nQUIT\nN\n' >&3
exec 3>&-
wait_ended "$pid" sort out.txt
status=$?
[ "$status" = 0 ] || fail "sort: status $status: $(tail -5 out.txt)"
grep -qx '42.00' out.txt || fail "the session did not go on: $(tail -5 out.txt)"
# On a loaded machine the signal can come after the sort's last record was written and its output
# put in place (the stop is then taken before the next line): the output must then be whole.
if [ -e sorted.txt ]; then
  LC_ALL=C sort -c -k1,1 sorted.txt 2> /dev/null || fail "the sort's output, put in place, is not sorted"
  [ "$(wc -l < sorted.txt)" = 1500000 ] || fail "the sort's output, put in place, is not whole"
fi
compgen -G '.kav-*' > /dev/null && fail "temporary file left: $(ls -a)"

# A record of 6 MB (one line of digits): *READ RAW refuses it with a message and the session goes
# on; a toolbox copy of it fails and leaves no output.
head -c 6000000 /dev/zero | tr '\0' '7' > one.txt
out=$(printf '*READ RAW "one.txt" VARS=3 FREEFIELD\nCALC 6*7\n)CP one.txt copy.txt\nCALC 6*8\n' |
  "$kav" /NOPROF 2>&1)
[ "$(grep -cx '<799> Record longer than 4800000 characters.' <<< "$out")" = 2 ] || fail "long record: $out"
grep -qx '42.00' <<< "$out" || fail "after *READ RAW: $out"
grep -qx '48.00' <<< "$out" || fail "after )CP: $out"
[ -e copy.txt ] && fail "the copy of a refused record was kept"

# SIGTERM and SIGHUP while a batch run writes a file that replaces another: the old file stays,
# and neither the temporary file nor the scratch directory is left.
# 3000 cases of 100 variables, written again and again.
write_wide_data data.txt
{
  echo '*READ RAW "data.txt" VARS=100'
  echo 'SET OVERWRITE ON'
  for _ in $(seq 200); do echo '*WRITE 1-100 "big.txt" D=4'; done
} > writes.cmd
for signal in TERM HUP INT; do
  printf 'old\n' > big.txt
  rm -f writes.LIS
  "$kav" /NOPROF writes.cmd < /dev/null > /dev/null 2>&1 &
  pid=$!
  # The first write is in place: the run is among its writes.
  for _ in $(seq 400); do
    [ "$(head -1 big.txt)" = old ] || break
    sleep 0.05
  done
  kill -"$signal" "$pid"
  { wait_ended "$pid" "SIG$signal" writes.LIS; } 2> /dev/null
  compgen -G '.kav-*' > /dev/null && fail "SIG$signal: temporary file left: $(ls -a)"
  compgen -G 'kav-*' > /dev/null && fail "SIG$signal: scratch directory left: $(ls -a)"
  [ "$(wc -l < big.txt)" = 30000 ] || fail "SIG$signal: big.txt is not whole: $(wc -l < big.txt) lines"
done
echo ok
