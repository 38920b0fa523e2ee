#!/usr/bin/env bash
# Every batch job ends, and says how. A job whose input ends inside TED with changed text ends TED
# in one line and fails (status 1), the file left as it was; every other mode or prompt that the
# end of a job can reach ends too. Every way a macro is abandoned fails the job, and SKIP to
# before the macro's first line is refused. No job here runs longer than its work: each has a time
# limit and a small listing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
cp "$here/../documents_edit.files/docs.KS" .
ted_end='>>> TED ended at the end of the input: the changed text was not saved.'
data='*READ RAW "x.txt" VARS=3\n'

# Runs job.cmd (or the arguments given) with a time limit; status in $status, listing job.LIS.
run_job() {
  rm -f job.LIS
  timeout 20 "$kav" /NOPROF "$@" < /dev/null > out.txt 2>&1
  status=$?
  [ "$status" = 124 ] && fail "$name: still running after 20 s: $(tail -c 400 job.LIS)"
  local size
  size=$(stat -c %s job.LIS 2> /dev/null || echo 0)
  [ "$size" -lt 20000 ] || fail "$name: a listing of $size bytes"
}

# name | the job | status | a line the listing holds
cases=(
  "TED, a file changed|TED \"q.txt\"\n10 x|1|$ted_end"
  "TED, the input ends in input mode|TED \"nn.txt\" NEW\nabc|1|$ted_end"
  "TED, the macro in input mode|TED MACRO\nCALC 1\n//|1|$ted_end"
  "TED, a document|*READ KAV \"docs\"\nDOC 1 EDIT\n15 x|1|$ted_end"
  "TED, a file not changed|TED \"q.txt\"|0|KAV terminated 02:01:2026 at 03:04"
  "TED, written back|TED \"q.txt\"\n10 x\nW|0|KAV terminated 02:01:2026 at 03:04"
  "TED, the correction prompt|TED \"q.txt\"\n,|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "EDIT|${data}EDIT 1|0|KAV terminated 02:01:2026 at 03:04"
  "EDIT, a value|${data}EDIT 1\nVAL|0|KAV terminated 02:01:2026 at 03:04"
  "EDIT, the correction prompt|${data}EDIT 1\nCORR|0|KAV terminated 02:01:2026 at 03:04"
  "toolbox mode|TOOL|0|KAV terminated 02:01:2026 at 03:04"
  "a tool's input file|)SO|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "a tool's sort position|)SO\nx.txt|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "Plot Inspect|${data}PLOT 1,3\nPI|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "Plot Inspect, its help|${data}PLOT 1,3\nPI\nH|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "a paging pause|?PRINT|0|KAV terminated 02:01:2026 at 03:04"
  "data values|NEWVAR|1|KAV aborted (batch mode) 02:01:2026 at 03:04"
  "a macro being defined|MACRO\nCALC 1|0|KAV terminated 02:01:2026 at 03:04"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name job want line <<< "$c"
  printf 'line one\nline two\n' > q.txt
  cp "$here/../print_review.files/x.txt" .
  rm -f nn.txt
  printf "$job\n" > job.cmd
  run_job job.cmd
  [ "$status" = "$want" ] || fail "$name: status $status: $(tail -5 job.LIS)"
  grep -qxF -- "$line" job.LIS || fail "$name: no \"$line\": $(tail -8 job.LIS)"
  [ "$(grep -cxF -- "$ted_end" job.LIS)" -le 1 ] || fail "$name: said more than once"
done
# What TED held unsaved is not written anywhere.
printf 'line one\nline two\n' > q.txt
printf 'TED "q.txt"\n10 x\n' > job.cmd
run_job job.cmd
[ "$(cat q.txt)" = "$(printf 'line one\nline two')" ] || fail "TED: q.txt changed: $(cat q.txt)"
cp "$here/../documents_edit.files/docs.KS" docs.KS
printf '*READ KAV "docs"\nDOC 1 EDIT\n15 x\n' > job.cmd
run_job job.cmd
cmp -s docs.KS "$here/../documents_edit.files/docs.KS" || fail "DOC EDIT: docs.KS changed"

# The same ends on the other unattended routes: /BATCH on standard input and /DO=.
printf 'line one\nline two\n' > q.txt
name='/BATCH on standard input'
printf 'TED "q.txt"\n10 x\n' | timeout 20 "$kav" /NOPROF /BATCH > out.txt 2>&1
status=$?
[ "$status" = 1 ] || fail "$name: status $status: $(tail -5 out.txt)"
grep -qxF -- "$ted_end" out.txt || fail "$name: $(tail -5 out.txt)"
name='/DO='
timeout 20 "$kav" /NOPROF '/DO=TED "nn.txt" NEW' < /dev/null > out.txt 2>&1
status=$?
[ "$status" = 1 ] || fail "$name: status $status: $(tail -5 out.txt)"
grep -qxF -- "$ted_end" out.txt || fail "$name: $(tail -5 out.txt)"
[ -e nn.txt ] && fail "$name: nn.txt written"

# Macro aborts: each fails the job at once, the line after EXECUTE never runs.
# name | the macro's lines | the line that runs it | the message
aborts=(
  "an open IF .. DO block|A=5\nIF A>3 DO\nCALC 1|EXECUTE|<167> &END missing."
  "an open block in a LOOP body|LOOP FOR I END=2\nIF I>0 DO\nCALC 1\n&LOOPEND|EXECUTE|<167> &END missing."
  "too many LOOP lines|LOOP FOR I END=2\nCALC 1\nCALC 2\nCALC 3\nCALC 4\nCALC 5\nCALC 6\nCALC 7\nCALC 8\nCALC 9\n&LOOPEND|EXECUTE|<170> Too many commands in LOOP."
  "a nested LOOP|LOOP FOR I END=2\nLOOP FOR J END=2\n&LOOPEND|EXECUTE|<168> Nested LOOP."
  "a one-line LOOP in a LOOP|LOOP FOR I END=2\nLOOP \"CALC 1\" FOR J END=2\n&LOOPEND|EXECUTE|<168> LOOP \"cmd\" not allowed within LOOP."
  "an index used twice|LOOP FOR I END=2\nCALC I\n&LOOPEND|EXECUTE FOR I END=2|<165> Index Iin use by outer loop"
  "a macro that runs itself|CALC 1\nCYCLE SAME|EXECUTE FOREVER|<160> Macro runs itself. Stopped."
  "a nested IF .. DO|A=5\nIF A>3 DO\nIF A>4 DO\n&END\n&END|EXECUTE|<error> Nested IF ..DO"
  "a failing line|CALC 1\nZZZZ\nCALC 2|EXECUTE|<1> Unknown command ZZZZ"
  "SKIP before the first line|CALC 71\nSKIP C=-100\nCALC 72|EXECUTE|<5> SKIP in line 2 goes back past the first line of the macro."
  "SKIP one line too far back|SKIP C=-2\nCALC 72|EXECUTE|<5> SKIP in line 1 goes back past the first line of the macro."
  "SKIP too far back in a LOOP body|LOOP FOR I END=2\nCALC 71\nSKIP C=-5\n&LOOPEND\nCALC 72|EXECUTE|<5> SKIP in line 3 goes back past the first line of the macro."
)
for c in "${aborts[@]}"; do
  IFS='|' read -r name macro execute message <<< "$c"
  printf "$macro\n" > m.kav
  printf 'MACRO "m.kav"\n%s\nCALC 42\n' "$execute" > job.cmd
  run_job job.cmd
  [ "$status" = 1 ] || fail "$name: status $status: $(tail -5 job.LIS)"
  grep -qxF -- "$message" job.LIS || fail "$name: no \"$message\": $(tail -6 job.LIS)"
  grep -qx 'Macro aborted.' job.LIS || fail "$name: no abort: $(tail -6 job.LIS)"
  grep -qx 'KAV aborted (batch mode) 02:01:2026 at 03:04' job.LIS || fail "$name: $(tail -4 job.LIS)"
  grep -qE '^ *(42|72)\.00$' job.LIS && fail "$name: a line after the abort ran: $(tail -6 job.LIS)"
done

# Jumps run as before: a bounded backward loop, a forward jump, and one onto the end of the macro
# or past it (the macro ends there).
# name | the macro's lines | the values written, in order
jumps=(
  "a backward loop|A=0\nA=A+1\nIF A<5 DO SKIP C=-2\nCALC A*10|50.00"
  "a jump to the end|CALC 1\nSKIP C=2\nCALC 2\nCALC 3|1.00"
  "a jump past the end|CALC 1\nSKIP C=5\nCALC 2|1.00"
  "a forward jump|CALC 1\nSKIP\nCALC 2\nCALC 3|1.00 3.00"
  "a backward loop left by its condition|A=0\nA=A+1\nIF A<3 DO SKIP C=-2\nIF A<4 DO A=A+1\nCALC A|4.00"
)
for c in "${jumps[@]}"; do
  IFS='|' read -r name macro values <<< "$c"
  printf "$macro\n" > m.kav
  printf 'MACRO "m.kav"\nEXECUTE\nCALC 42\n' > job.cmd
  run_job job.cmd
  [ "$status" = 0 ] || fail "$name: status $status: $(tail -5 job.LIS)"
  got=$(grep -E '^ *[0-9]+\.[0-9]+$' job.LIS | tr -d ' ' | tr '\n' ' ')
  [ "$got" = "$values 42.00 " ] || fail "$name: values $got"
done
echo ok
