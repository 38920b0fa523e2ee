#!/usr/bin/env bash
# In a batch job a yes/no question reads its answer from the job, as every other prompt does: the
# listing shows the question with the answer after it, the answer decides, and the job goes on
# with the line after it. Every question of the toolbox is walked, then TED's, DOC's, the
# overwrite question and SET's YESNO. At the end of the job's input a question is a cancel: the
# job ends, it never waits.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
cp "$here/../toolbox_archive.files/m.txt" .
cp "$here/../documents.files/docs.KS" .
printf '$$SCHEMA F\n/\nL1 Lev\nQ(3) Name\nW\n' > s.ql
printf '$$SCHEMA F\n/\nQ Name\nW\nQ Town\nW\n' > f.ql
printf 'line one\n.ins other.txt\nline three\n' > fp.txt
printf 'inserted\n' > other.txt
long=$(head -c 150 /dev/zero | tr '\0' a)
printf '%s\n' "$long" > x.txt
printf '%s\n' "$long" > y.txt
printf 'b\na\n' > in.txt
echo hello > q.txt

# name | the job's lines | the question and its answer as the listing shows them | exit status |
# a check of what the answer did
cases=(
  'CD stop: Yes ends CD, the document is written|TO\nCD s.ql a.doc\n//\nD1\nlab\nabc\n\nYes\nQ\nCALC 6*7|OK to stop (Y/N) Yes|0|grep -qx "#D1      lab" a.doc'
  'CD stop: No takes the next document|TO\nCD s.ql b.doc\n//\nD1\nlab\nabc\n\nNo\nD2\nlab2\nxyz\n\nY\nQ\nCALC 6*7|OK to stop (Y/N) No|0|grep -qx "1xyz" b.doc'
  'CD truncate: Yes cuts the answer|TO\nCD s.ql c.doc\n//\nD1\nlab\nabcdef\nY\n\nY\nQ\nCALC 6*7|ok to truncate to:abc (Y/N) Y|0|grep -qx "1abc" c.doc'
  'CD cancel: Yes to the stop question stops the tool|TO\nCD s.ql d.doc\n//\nD1\nlab\n//\nYes\nCALC 6*7|ok to stop (Y/N) Yes|1|true'
  'CF cancel: Yes to the stop question stops the tool|TO\nCF f.ql f.txt\nann\n//\nY\nCALC 6*7|ok to stop (Y/N) Y|1|true'
  'MA opening question: No makes a new archive|TO\nMA\nNo\nnew.map\nm.txt\n\nQ\nYes\nQ\nCALC 6*7|Edit old archive (Y/N) No|0|[ -s new.map ]'
  'MA opening question: Yes edits the archive|TO\nMA\nYes\nnew.map\nL\nQ\nQ\nCALC 6*7|Edit old archive (Y/N) Yes|0|grep -q "Map archive contains    1 items" job.LIS'
  'MA supersede: Yes replaces the item|TO\nMA\nYes\nnew.map\nA\nm.txt\nY\n\nQ\nYes\nQ\nCALC 6*7|Do you wish to supersede it  (Y/N) Y|0|grep -q "Map archive contains    1 items" job.LIS'
  'MA save: No leaves the archive as it was|TO\nMA\nYes\nnew.map\nD\nAB01\nQ\nNo\nCALC 6*7|Save modifications (Y/N) No|1|grep -qx "Quit, nothing saved or modified" job.LIS'
  'CB truncate: Yes writes the shortened records|TO\nCB x.txt cb.txt y.txt\nY\nQ\nCALC 6*7|Combined output record too long. Truncate it? (Y/N) Y|0|[ -s cb.txt ]'
  'FP insert: No leaves the file out|TO\nFP fp.txt fp.out \\ IASK\nN\nQ\nCALC 6*7|Insert file other.txt (Y/N) N|0|! grep -q inserted fp.out'
  'TED create: Yes creates the file|TED "miss.txt"\nY\nabc\n//\nW\nCALC 6*7|miss.txt does not exist. Create it? (Y/N) Y|0|grep -qx abc miss.txt'
  'TED create: No does not enter TED|TED "none.txt"\nN\nCALC 6*7|none.txt does not exist. Create it? (Y/N) N|1|[ ! -e none.txt ]'
  'TED quit: No goes on editing, Yes quits|TED "q.txt"\n10 x\nQ\nN\nQ\nY\nCALC 6*7|Buffer modified. Quit? (Y/N) N|0|grep -qx hello q.txt'
  'DOC create: Yes edits a new document|*READ KAV "docs"\nDOC "newdoc" EDIT\nY\nabc\n//\nQ\nY\nCALC 6*7|Do you want to create it  (Y/N) Y|0|true'
  'overwrite: Yes replaces the file|)SO in.txt(1,1) out.txt\nY\nCALC 6*7|File exists. Overwrite it? (Y/N) Y|0|[ "$(cat out.txt)" = "$(printf "a\\nb")" ]'
  'overwrite: No keeps the file and stops|)SO in.txt(1,1) old.txt\nN\nCALC 6*7|File exists. Overwrite it? (Y/N) N|1|[ "$(cat old.txt)" = old ]'
  'SET YESNO: the answer from the job|SET A$ YESNO "Go on"\nN\nCALC 6*7\nSTATUS A$|Go on (Y/N) N|0|grep -qx "A\\$ = NO" job.LIS'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name lines question status check <<< "$c"
  rm -f job.LIS
  echo old > old.txt
  echo old > out.txt
  printf "$lines\n" > job.cmd
  timeout 20 "$kav" /NOPROF job.cmd < /dev/null > stdout.txt 2>&1
  got=$?
  [ "$got" = "$status" ] || fail "$name: status $got: $(head -60 job.LIS)"
  grep -qxF -- "$question" job.LIS || fail "$name: no \"$question\": $(head -60 job.LIS)"
  if [ "$status" = 0 ]; then
    grep -qx '42.00' job.LIS || fail "$name: the job did not go on: $(head -60 job.LIS)"
  else
    grep -qx '42.00' job.LIS && fail "$name: the job went on after the stop: $(head -60 job.LIS)"
  fi
  eval "$check" || fail "$name: $check: $(head -60 job.LIS)"
done

# The job's input ends where a question waits for its answer: the question is cancelled and the
# job ends at once (a stop question of CD ends the tool; its finished documents stay).
printf 'TO\nCD s.ql e.doc\n//\nD1\nlab\nabc\n\n' > job.cmd
rm -f job.LIS
timeout 20 "$kav" /NOPROF job.cmd < /dev/null > stdout.txt 2>&1
got=$?
[ "$got" = 1 ] || fail "end of input at a question: status $got: $(head -40 job.LIS)"
grep -qx 'OK to stop (Y/N) ' job.LIS || fail "end of input at a question: $(head -40 job.LIS)"
grep -qx '#D1      lab' e.doc || fail "end of input at a question: finished document lost: $(cat e.doc)"
echo ok
