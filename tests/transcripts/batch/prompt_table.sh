#!/usr/bin/env bash
# Every prompt and every mode, walked from the code's own list. The calls of the prompt routines in
# the sources (their prompts, literal or built at run time, and capacities) must be the table
# tests/kernel/prompt_table.txt (PromptTableTest runs each with its own capacity: an over-long
# answer, a tab-separated answer, Ctrl-D, the end of the input). Here every
# mode is ended by the end of a batch job, of /BATCH input and of a /DO= line under a time limit:
# each ends with its status and closing line, and no listing grows. Then the answers end to end: a
# line past its limit is refused whole (Plot Inspect, CODE PLAY, the profile, the toolbox's records),
# tabs are blanks, and a command file answers its own yes/no questions.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$here/lib/session.bash" "$1"

# The table holds exactly the calls of the prompt routines in the sources.
listed=$(grep -v '^#' "$root/tests/kernel/prompt_table.txt")
found=$("$root/scripts/list-prompts.sh" "$root")
[ "$listed" = "$found" ] ||
  fail "prompt table and sources differ (< table, > sources): $(diff <(echo "$listed") <(echo "$found"))"
# A row is a call site: two calls alike (MU asks "*Your choice?" twice) are two rows.
[ "$(grep -c $'^src/toolbox/tools/matrix_utility.cpp\tprompt_input\t"\*Your choice?"' <<< "$listed")" = 2 ] ||
  fail "two call sites alike are not two rows: $(grep 'Your choice' <<< "$listed")"

# The list is whole: the sources it reads are the objects of the program that name a prompt routine
# (their symbols, as the route check reads them: a call through a macro, a pointer or a header
# names the routine in the object all the same).
objects="$(dirname "$kav")/CMakeFiles/kav_core.dir/src"
if [ -d "$objects" ]; then
  calling=$(cd "$objects" && for o in $(find . -name '*.o' | sort); do
    nm -C "$o" | grep -E ' (U|W|w|T|t) kav::((\(anonymous namespace\)::)?ask_padded|prompt_input|prompt_bounded_line)(\[abi:cxx11\])?\(' > /dev/null &&
      echo "src/${o#./}" | sed 's/\.o$//'
  done)
  listing=$(cut -f1 <<< "$found" | sort -u)
  [ "$calling" = "$listing" ] ||
    fail "sources that call a prompt routine and the list differ (< objects, > list): $(diff <(echo "$calling") <(echo "$listing"))"
fi

cp "$here/../print_review.files/x.txt" .
printf 'line one\nline two\n' > q.txt
printf 'TO\nPI x.txt\nSO\n' > pipe.cmd
# The ask-again loops, typed (their questions read the input) or copied from a file (its lines answer).
ask_lines='CALC 1\nA=QRA("Ready")\nIF A=0 DO SKIP C=-2\nCALC 2'
yesno_lines='CALC 1\nSET A$= YESNO "Ready"\nIF $0<2 DO SKIP C=-2\nCALC 2'
printf "$ask_lines\n" > ask.kav
printf "$yesno_lines\n" > yesno.kav
data='*READ RAW "x.txt" VARS=3\n'
review="${data}PRINT ALL \"rv\"\nBOXPLOT 1 SHORT\nPRINT REVIEW"
terminated='KAV terminated 02:01:2026 at 03:04'
aborted='KAV aborted (batch mode) 02:01:2026 at 03:04'

# Checks the run just made: it ended in time, with a small listing ending in its closing line.
# $1 the route, $2 the file holding what it wrote.
check_end() {
  [ "$status" = 124 ] && fail "$name ($1): still running after 20 s: $(tail -c 300 "$2")"
  local size
  size=$(stat -c %s "$2" 2> /dev/null || echo 0)
  [ "$size" -lt 20000 ] || fail "$name ($1): $size bytes written"
  local last
  last=$(grep -v '^ *$' "$2" | tail -1)
  case "$status:$last" in
    "0:$terminated" | "1:$aborted") ;;
    *) fail "$name ($1): status $status, last line \"$last\": $(tail -4 "$2")" ;;
  esac
}

# The last line of a session whose command file ends in the mode: the session's next line
# ("CALC 5*5") goes to the mode the file left open, or runs as a command.
in_edit='<1> Invalid EDIT command CAL '
in_ted='<1> CA is not a valid TED command.'
in_toolbox='== KAV toolbox: select a tool, Q to leave, ? for help'
# name | the lines of the job | its status as a batch job | a line its listing holds | the last
# line of a session that ran them as its command file
modes=(
  "EDIT|${data}EDIT 1|0|Return to KAV.|$in_edit"
  "EDIT, a value|${data}EDIT 1\nVAL|0|Return to KAV.|$in_edit"
  "TED, nothing changed|TED \"q.txt\"|0|$terminated|$in_ted"
  "TED, text changed|TED \"q.txt\"\n10 x|1|>>> TED ended at the end of the input: the changed text was not saved.|$in_ted"
  "the toolbox|TOOL|0|End toolbox.|$in_toolbox"
  "the toolbox with a pipe open|TO\nPI x.txt|1|>>> No more input in toolbox mode: the run ends.|$in_toolbox"
  "a pipe run from a file|RUN \"pipe.cmd\"|1|Macro aborted.|$in_toolbox"
  "a pipe in a macro|MACRO\nTO\nPI x.txt\n//\nEXECUTE|1|>>> No more input in toolbox mode: the run ends.|$in_toolbox"
  "a tool's prompt|TOOL\n)SO|1|$aborted|$in_toolbox"
  "the match merge tool|TOOL\nMMG|1|$aborted|$in_toolbox"
  "Plot Inspect|${data}PLOT 1,3\nPI|1|$aborted|25.00"
  "CODE PLAY|${data}CODE 1 CUT=(2,3) PLAY NOREPORT|1|$aborted|25.00"
  "CODE READ|${data}CODE 1 CUT=(2,3) READ|1|>>> cancelled|25.00"
  "REEXPRESS PLAY|${data}REEXPRESS 1 PLAY|1|$aborted|25.00"
  "SMOOTH PLAY|${data}SMOOTH 1 PLAY|1|$aborted|25.00"
  "NEWVAR values|NEWVAR|1|$aborted|25.00"
  "NEWVAR label|NEWVAR\n1 2\n|1|$aborted|25.00"
  "a macro being defined|MACRO\nCALC 1|0|$terminated|25.00"
  "a line macro being defined|DEFMAC|1|$aborted|25.00"
  "the directory editor|DED|1|$aborted|25.00"
  "HELP's item display|HELP|0|$terminated|25.00"
  "an ask-again macro loop|MACRO\n$ask_lines\n//\nEXECUTE|1|$aborted|25.00"
  "a yes/no macro loop|MACRO\n$yesno_lines\n//\nEXECUTE|1|$aborted|25.00"
  "an ask-again macro loop from a file (its lines answer)|MACRO \"ask.kav\"\nEXECUTE|1|$aborted|25.00"
  "a yes/no macro loop from a file (its lines answer)|MACRO \"yesno.kav\"\nEXECUTE|0|$terminated|25.00"
  "QRA at the end of the input|CALC QRA(\"go\")|1|$aborted|25.00"
  "QRA answered otherwise|CALC QRA(\"go\")\nxyz|1|$aborted|25.00"
)
for c in "${modes[@]}"; do
  IFS='|' read -r name job want line session_last <<< "$c"
  rm -f job.LIS rv.kpf ./*.kpf
  printf "$job\n" > job.cmd
  timeout 20 "$kav" /NOPROF job.cmd < /dev/null > out.txt 2>&1
  status=$?
  check_end job job.LIS
  [ "$status" = "$want" ] || fail "$name (job): status $status, not $want: $(tail -5 job.LIS)"
  grep -qxF -- "$line" job.LIS || fail "$name (job): no \"$line\": $(tail -6 job.LIS)"
  rm -f ./*.kpf
  printf "$job\n" | timeout 20 "$kav" /NOPROF /BATCH > out.txt 2>&1
  status=$?
  check_end /BATCH out.txt
  rm -f ./*.kpf
  mapfile -t lines < <(printf "$job\n")
  do_line=$(IFS=';'; echo "${lines[*]}")
  timeout 20 "$kav" /NOPROF "/DO=$do_line" < /dev/null > out.txt 2>&1
  status=$?
  check_end /DO= out.txt
  # The same lines as a command file of a /DO= run: the run's end, as the job's.
  rm -f ./*.kpf
  timeout 20 "$kav" /NOPROF '/DO="job.cmd"' < /dev/null > out.txt 2>&1
  status=$?
  check_end '/DO= command file' out.txt
  [ "$status" = "$want" ] || fail "$name (/DO= command file): status $status, not $want: $(tail -5 out.txt)"
  # Started from a session (a start-up file, /STARTUP, its name piped at the prompt, RUN, a macro
  # read from it): the file's end fails the command that asked past it, and the session's own
  # next line is read as a command (or by the mode the file left open), never as an answer.
  cp job.cmd job.ksu
  for start in ksu startup piped run macro; do
    rm -f ./*.kpf C_KAV_OUT.TXT
    case $start in
      ksu) printf 'CALC 5*5\n' | timeout 20 "$kav" /NOPROF job.ksu > out.txt 2>&1 ;;
      startup) printf 'CALC 5*5\n' | timeout 20 "$kav" /NOPROF /STARTUP job.cmd > out.txt 2>&1 ;;
      piped) printf '"job.cmd"\nCALC 5*5\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
      run) printf 'RUN "job.cmd"\nCALC 5*5\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
      macro) printf 'MACRO "job.cmd"\nEXECUTE\nCALC 5*5\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
    esac
    status=$?
    [ "$status" = 124 ] && fail "$name ($start): still running after 20 s: $(tail -c 300 out.txt)"
    [ "$(stat -c %s out.txt)" -lt 20000 ] || fail "$name ($start): $(stat -c %s out.txt) bytes written"
    want_session=0
    last_wanted=$session_last
    # A macro defined by the file's lines and run from RUN or a macro file is typed: its questions
    # ask the session's own input, whose end then ends the run.
    if [[ $start == run || $start == macro ]]; then
      case $name in
        "an ask-again macro loop") last_wanted='Macro aborted.' ;;
        "a yes/no macro loop") want_session=1 last_wanted='>>> No more input for the prompt "Ready": the run ends.' ;;
      esac
    fi
    [ "$status" = "$want_session" ] || fail "$name ($start): status $status: $(tail -5 out.txt)"
    last=$(grep -v '^ *$' out.txt | tail -1)
    [ "$last" = "$last_wanted" ] || fail "$name ($start): last line \"$last\", not \"$last_wanted\""
  done
done

# Piped input: the ask-again loops of macros typed there end with the input too.
for m in ask yesno; do
  lines_var="${m}_lines"
  printf "MACRO\n${!lines_var}\n//\nEXECUTE\n" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
  status=$?
  [ "$status" = 124 ] && fail "$m loop, piped: still running"
  [ "$(stat -c %s out.txt)" -lt 20000 ] || fail "$m loop, piped: $(stat -c %s out.txt) bytes"
done
grep -qxF '>>> No more input for the prompt "Ready": the run ends.' out.txt || fail "yesno loop, piped: $(tail -3 out.txt)"
[ "$status" = 1 ] || fail "yesno loop, piped: status $status"

# /DO= ending inside a mode leaves the mode by its own line, not by STOP KAV.
timeout 20 "$kav" /NOPROF '/DO=*READ RAW "x.txt" VARS=3;EDIT 1' < /dev/null > out.txt 2>&1
status=$?
[ "$status" = 0 ] || fail "/DO= in EDIT: status $status: $(tail -4 out.txt)"
grep -q 'Invalid EDIT command' out.txt && fail "/DO= in EDIT: STOP KAV went to EDIT: $(tail -4 out.txt)"

# A line past its limit is refused whole, never cut: the job fails and nothing of the line runs.
seq 1 100 > v100.txt
blanks=$(printf '%75s' '')
name='Plot Inspect'
printf "*READ RAW \"v100.txt\" VARS=1 FREEFIELD\nPLOT 1,1\nPI\nTR${blanks}X=55\nQ\n" > job.cmd
job_refuses "$name" '<22> Input line too long: text in column 81 (80 bytes at most).'
grep -q 'xtrace=' job.LIS && fail "$name: the cut line ran: $(grep xtrace job.LIS)"
name='Plot Inspect, piped'
printf "*READ RAW \"v100.txt\" VARS=1 FREEFIELD\nPLOT 1,1\nPI\nTR${blanks}X=55\nTR X=55\nQ\n" |
  timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qxF '<22> Input line too long: text in column 81 (80 bytes at most).' out.txt || fail "$name: $(tail -4 out.txt)"
[ "$(grep -c 'xtrace=' out.txt)" = 1 ] && grep -q 'xtrace=55.00, ytrace=50.50' out.txt ||
  fail "$name: $(grep xtrace out.txt)"
name='CODE PLAY'
printf "*READ RAW \"v100.txt\" VARS=1 FREEFIELD\nCODE 1 CUT=(50,60) PLAY NOREPORT\nRES%80sVAR=1\nS\n" '' > job.cmd
job_refuses "$name" '<22> Input line too long: text in column 84 (80 bytes at most).'
grep -q 'Result copied into free location' job.LIS && fail "$name: the cut line ran"
name='profile'
mkdir -p prof
ones=$(printf '1+%.0s' $(seq 50))1
printf '$KAVPRO$\nXQT$CALC %s\n' "$ones" > prof/profile.kav
printf 'CALC 2\n' > job.cmd
rm -f job.LIS
timeout 20 "$kav" /P=prof/ job.cmd < /dev/null > out.txt 2>&1
# The profile is read before the listing is opened: its messages go to standard output.
grep -qxF '<26> Profile line too long: text in column 81 (80 bytes at most).' out.txt || fail "$name: $(head -5 out.txt)"
grep -q '36.00' job.LIS out.txt && fail "$name: the cut line ran"
name='the toolbox records'
awk 'BEGIN { for (i = 1; i <= 3; i++) { s = ""; for (j = 0; j < 69; j++) s = s sprintf("%09d ", i * 100 + j); print s } }' > long.txt
for tool in ')CP long.txt cp.out' ')SO long.txt so.out\n1\n10\n'; do
  rm -f cp.out so.out
  printf "$tool\n" > job.cmd
  job_refuses "$name ($tool)" '<22> Record 1 too long: text in column 264 (264 characters at most).' \
    '<22> Record 1 too long: text in column 265 (264 characters at most).'
  [ -e cp.out ] || [ -e so.out ] && fail "$name ($tool): an output file was written"
done

# Tabs outside quotes are blanks in every answer.
name='tabs'
printf 'NEWVAR\n1\t2\t3\n\n\nLIST 1\nCALC QRY("")\n2\t*\t3\nCALC SUM(RDV(""))\n4\t5\n\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -q 'Badly formed' out.txt && fail "$name: $(grep -B2 'Badly formed' out.txt)"
grep -qx ' *6.00' out.txt || fail "$name: QRY: $(tail -20 out.txt)"
grep -qx ' *9.00' out.txt || fail "$name: RDV: $(tail -20 out.txt)"

# A QL script line: a tab parts its words as a blank does.
printf '$$SCHEMA F\n/\nD\thello tab\nW\n' > t.ql
printf 'TO\nCF t.ql t.txt\nQ\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qx 'hello tab' out.txt || fail "QL script tab: $(tail -8 out.txt)"

# NEWVAR in a job: No to "Do you really want to cancel" asks for the label again, and the job's
# next line answers it.
printf 'NEWVAR\n1 2 3\n\n//\nN\nLAB1    my descriptor\nDESCRIBE 1\n' > job.cmd
rm -f job.LIS
timeout 20 "$kav" /NOPROF job.cmd < /dev/null > out.txt 2>&1
status=$?
[ "$status" = 0 ] || fail "NEWVAR No: status $status: $(tail -6 job.LIS)"
grep -qE '^ +1 +p +3 +LAB1 +my descriptor$' job.LIS || fail "NEWVAR No: $(tail -8 job.LIS)"

# A range question whose answer comes from a pipe is asked once: the session goes on after it.
printf '1\n2\n3\n4\n' > f4.txt
printf '*READ RAW "f4.txt" VARS=1 FREEFIELD\nDLINE 1 CODED FREQMIN=5\nCALC 7\nCALC 8\n' |
  timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qx ' *8.00' out.txt || fail "range question, piped: $(tail -8 out.txt)"
[ "$(grep -c "not in range" out.txt)" -le 2 ] || fail "range question, piped: asked again: $(grep -c FREQMIN out.txt)"

# A command file's yes/no questions are answered from the file, as its other prompts are.
printf 'CALC QRA("sure")\nY\nCALC 5\n' > f.cmd
printf '"f.cmd"\nN\nCALC 9\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qx 'sure  (Y/N) Y' out.txt || fail "command file question: $(grep -A2 sure out.txt)"
grep -qx ' *1.00' out.txt || fail "command file question: $(tail -12 out.txt)"
echo ok
