#!/usr/bin/env bash
# A tool that stops keeps the work it had finished: CD the documents finished before the stop
# (the one being entered is cut off), CF the lines written, DP and FT the records written before
# the error that ends them. Any other stop leaves an existing file of the output's name as it
# was. A folder named as a tool's input is said to be a folder. Sessions read piped input, so the
# toolbox goes on after a stop.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
session() { "$kav" /NOPROF 2>&1; }

printf '$$SCHEMA F\n/\nL1 Lev\nQ Name\nW\n' > s3.ql
printf '$$SCHEMA F\n/\nQ Name\nW\nS\nQ Town\nW\n' > p.ql
printf '1 2 3\n4 5 6\n1234567 1 1\n7 8 9\n' > dp.txt
{
  echo "      PROGRAM P"
  echo "      Y = 2"
  echo "      X = 1"
  for _ in $(seq 20); do echo "     &  + 1"; done
  echo "      END"
} > c20.f

# name | the lines after TO | the output file | its lines, one a line ("-" for no file)
cases=(
  'CD: the stop question after the second document began|CD s3.ql s3.doc\n//\nA1\nlab\nx\nA2\nlab2\n//\nYes|s3.doc|#D1 lab'
  'CF: Yes at a paging pause|CF p.ql p.txt\nann\n//\nYes|p.txt|ann'
  'DP: an item wider than WIDTH|DP dp.txt dp.out \\ CHECK NITEM=3 WIDTH=3|dp.out|  1  2  3\n  4  5  6'
  'DP: Q at the repair prompt drops the output|DP dp.txt dq.out \\ CHECK NITEM=2 WIDTH=3\nQ|dq.out|-'
  'FT: a 20th continuation line|FT c20.f c20.out \\ UPPER|c20.out|      PROGRAM P\n      Y = 2'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name lines file expected <<< "$c"
  printf "TO\n$lines\nQ\n" | session > out.txt
  if [ "$expected" = - ]; then
    [ -e "$file" ] && fail "$name: $file written: $(cat "$file")"
    continue
  fi
  [ -f "$file" ] || fail "$name: no $file: $(cat out.txt)"
  if [ "$file" = s3.doc ]; then
    # The header, the structure document and A1 stay; nothing of A2.
    [ "$(head -1 s3.doc | cut -c1-12)" = '$$KAVDOC #  ' ] || fail "$name: header: $(cat s3.doc)"
    grep -q '^#\$\$SCHEMA' s3.doc || fail "$name: structure document lost: $(cat s3.doc)"
    [ "$(sed -n '/^#A1/,$p' s3.doc)" = "$(printf '#A1      lab\n1x')" ] || fail "$name: $(cat s3.doc)"
    continue
  fi
  [ "$(cat "$file")" = "$(printf "$expected")" ] || fail "$name: $file holds: $(cat "$file")"
done

# CD stopped before its first document is finished (the stop at the first name, or the end of a
# job there) keeps nothing: an older file of that name stays as it was, not overwritten.
echo old > cd0.doc
printf 'TO\nSET OVERWRITE ON\nCD s3.ql cd0.doc\n//\nQ\n' | session > out.txt
[ "$(cat cd0.doc)" = old ] || fail "CD stopped before its first document: $(cat cd0.doc)"
grep -q 'File overwritten' out.txt && fail "CD stopped before its first document: overwrite said: $(cat out.txt)"
printf 'TO\nCD s3.ql cd0.doc\nY\n' > cd0.cmd
"$kav" /NOPROF cd0.cmd < /dev/null > /dev/null 2>&1
[ "$(cat cd0.doc)" = old ] || fail "CD at the end of a job: $(cat cd0.doc)"
printf 'TO\nCD s3.ql cd0.doc\nY\nA1\nlab\n' > cd1.cmd
"$kav" /NOPROF cd1.cmd < /dev/null > /dev/null 2>&1
[ "$(cat cd0.doc)" = old ] || fail "CD ended inside its first document: $(cat cd0.doc)"

# Over an existing file: a stop that keeps its work puts the finished work in place; any other
# stop leaves the old file.
echo old > dp2.out
echo old > dq2.out
printf 'TO\nDP dp.txt dp2.out \\ CHECK NITEM=3 WIDTH=3\nY\nDP dp.txt dq2.out \\ CHECK NITEM=2 WIDTH=3\nY\nQ\nQ\n' | session > out.txt
[ "$(cat dp2.out)" = "$(printf '  1  2  3\n  4  5  6')" ] || fail "DP over a file: $(cat dp2.out)"
[ "$(cat dq2.out)" = old ] || fail "DP quit over a file: $(cat dq2.out)"

# A folder as a tool's input: "Is a directory", never "does not exist".
mkdir adir
for tool in 'CD adir x.doc' 'CF adir x.txt' 'DP adir x.txt \\ CHECK NITEM=3 WIDTH=3' 'SS adir x.txt \\ SPADLAB KAV' \
  'FP adir x.txt' 'PF adir x.txt' 'SM adir x.txt' 'FG adir x.txt' 'FT adir x.txt \\ UPPER' 'TT adir x.txt'; do
  out=$(printf "TO\n$tool\n//\nQ\n" | session)
  grep -qx '<799> I/O status 21: Is a directory' <<< "$out" || fail "$tool: $out"
  grep -q 'does not exist' <<< "$out" && fail "$tool: $out"
done
[ -e x.txt ] || [ -e x.doc ] && fail "an output was made from a folder"
echo ok
