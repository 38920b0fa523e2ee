#!/usr/bin/env bash
# In a batch run a question whose answer is refused, and a declined overwrite (its answer read
# from the job) that would ask for another name, are not asked again from the job's next lines: the command stops with its
# message, the job aborts (status 1), the line after it never runs and is never taken as an
# answer. A piped session keeps asking.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
cp "$here/../documents.files/docs.KS" .
printf 'b\na\nc\n' > in.txt

# name | the job's lines before "CALC 6*7" | a line the listing must hold
cases=(
  'declined overwrite of the sorted output|)SO in.txt(1,1) out.txt\nN|File exists. Overwrite it? (Y/N) N'
  'input file that does not exist|)SO missing.txt(1,1) new.txt|<400> File missing.txt does not exist'
  'refused value for a text item|*READ KAV "docs"\nEXTRACT 1-4 COLON "Age"\nxyz|<54> xyz not found or defined.'
  'restart that would close the job|QUIT NWWW|<27> QUIT NWWW is not possible in batch mode or in a command file.'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name lines message <<< "$c"
  rm -f job.LIS new.txt 'CALC 6*7'
  echo old > out.txt
  printf "$lines\nCALC 6*7\n" > job.cmd
  "$kav" /NOPROF job.cmd < /dev/null > stdout.txt 2>&1
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status: $(cat job.LIS)"
  grep -qxF -- "$message" job.LIS || fail "$name: no \"$message\": $(cat job.LIS)"
  [ "$(tail -1 job.LIS)" = 'KAV aborted (batch mode) 02:01:2026 at 03:04' ] || fail "$name: $(cat job.LIS)"
  grep -qx '42.00' job.LIS && fail "$name: the next line ran: $(cat job.LIS)"
  grep -q 'CALC 6\*7' job.LIS && fail "$name: the next line was read: $(cat job.LIS)"
  [ -e 'CALC 6*7' ] && fail "$name: a file named after the next line"
  [ -e new.txt ] && fail "$name: new.txt written"
  [ "$(cat out.txt)" = old ] || fail "$name: out.txt changed"
done

# A piped session asks again: the declined overwrite takes the next answer as the new name.
rm -f new.txt
echo old > out.txt
out=$(printf ')SO in.txt(1,1) out.txt\nN\nnew.txt\nCALC 6*7\n' | "$kav" /NOPROF)
grep -qx 'repeat file name...' <<< "$out" || fail "piped overwrite: $out"
[ "$(cat new.txt)" = "$(printf 'a\nb\nc')" ] || fail "piped overwrite: new.txt $(cat new.txt)"
[ "$(cat out.txt)" = old ] || fail "piped overwrite: out.txt changed"
grep -qx '42.00' <<< "$out" || fail "piped overwrite: the next command: $out"
echo ok
