#!/usr/bin/env bash
# Sessions that update one data directory at the same time keep every entry: each update reads,
# changes and writes the directory under one lock that excludes the others, also in a folder that
# its users may write but not read.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
printf '(A4,3F8.2)\nc001    1.50    2.00    3.00\nc002    3.25    4.00    5.00\n' > d.txt
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=3\nPUT INIT NODESCRIPTOR\n' > init.cmd
"$kav" /P=prof/ init.cmd > /dev/null 2>&1 || fail "first PUT: $(cat init.LIS)"
for job in C D E F; do
  {
    echo 'SET WAARCHIVE ON'
    echo '*READ RAW "d.txt" VARS=3'
    for i in $(seq -w 1 40); do echo "PUT $job$i NODESCRIPTOR"; done
  } > "j$job.cmd"
done
pids=()
for job in C D E F; do
  "$kav" /P=prof/ "j$job.cmd" > /dev/null 2>&1 &
  pids+=($!)
done
for k in 0 1 2 3; do
  wait_ended "${pids[$k]}" "job ${pids[$k]}" /dev/null || fail "job ${pids[$k]} failed"
done
[ "$(grep -c '^F ' mydata.dir)" = 161 ] || fail "entries: $(grep -c '^F ' mydata.dir)"
[ "$(ls ./*.KB | wc -l)" = 161 ] || fail "WA files: $(ls ./*.KB | wc -l)"
# The entries stay in name order.
grep '^\$' mydata.dir | tail -n +3 | cut -c2-9 > names.txt
sort -c names.txt || fail "entries out of order"
compgen -G '.kav-*' > /dev/null && fail "temporary file left: $(ls -a)"
# A later PUT of one of them is refused as an existing entry, not as an orphaned file.
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=3\nPUT E21 NODESCRIPTOR\n' | "$kav" /P=prof/ > out.txt 2>&1
grep -qx '<212> WA already exists.Use DROP to delete, REPLACE to replace.' out.txt || fail "PUT E21: $(cat out.txt)"

# A folder of mode 733 (root's; the directory and the WA files the user's own): every session
# takes the same lock there, and no update is made without it.
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  if other_user_runs_program 65534; then
    mkdir shared runs prof2 && chmod 733 shared && chmod 777 runs
    printf '$KAVPRO$\nDIR=SHARED  U%s/shared/s.dir\n' "$work" > prof2/profile.kav
    as_other() { (cd runs && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$PWD" TMPDIR="$PWD" "$@"); }
    cp init.cmd runs/ && cp j?.cmd runs/ && sed -i "s|\"d.txt\"|\"$work/d.txt\"|" runs/*.cmd
    as_other "$kav" /P=../prof2/ init.cmd > /dev/null 2>&1 || fail "733: first PUT: $(cat runs/init.LIS)"
    pids=()
    for job in C D E F; do
      as_other "$kav" /P=../prof2/ "j$job.cmd" > /dev/null 2>&1 &
      pids+=($!)
    done
    for k in 0 1 2 3; do
      wait_ended "${pids[$k]}" "733: job ${pids[$k]}" /dev/null || fail "733: job ${pids[$k]} failed: $(cat runs/j*.LIS)"
    done
    [ "$(grep -c '^F ' shared/s.dir)" = 161 ] || fail "733: entries: $(grep -c '^F ' shared/s.dir)"
    [ "$(ls shared/*.KB | wc -l)" = 161 ] || fail "733: WA files: $(ls shared/*.KB | wc -l)"
  else
    echo "skipped: the folder of mode 733, run as user 65534, who cannot run $kav from $work"
  fi
fi
echo ok
