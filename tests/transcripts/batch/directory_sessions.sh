#!/usr/bin/env bash
# Sessions that update one data directory at the same time keep every entry: each update reads,
# changes and writes the directory under one lock that excludes the others.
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
  wait "${pids[$k]}" || fail "job ${pids[$k]} failed"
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
echo ok
