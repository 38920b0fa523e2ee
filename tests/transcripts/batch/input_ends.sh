#!/usr/bin/env bash
# The end of the input is a cancel at every prompt that asks again: the print file's questions,
# REVIEW, the toolbox, EDIT, Plot Inspect and the dialogs each end when the input ends at them, and
# the session with them (status 0). An open print file is then kept with its end line, and a line
# names it. Also: a print file that cannot be written is closed and kept while the results still
# show, and a batch line naming no tool fails the job.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
cp "$here/../print_review.files/x.txt" .
end_line='! ++++++++++  End of KAV +++++++++02:01:2026 at 03:04'
data='*READ RAW "x.txt" VARS=3\n'
review="${data}PRINT ALL \"rv\"\nBOXPLOT 1 SHORT\nPRINT REVIEW"

# name | the session's input (the last line leads to the prompt) | a line the output holds |
# the print file kept at the end ("" when none)
cases=(
  "QUIT HTML, the document's name|PRINT ALL \"q1\"\nCALC 1\nQUIT HTML|Print file kept as file q1.kpf|q1.kpf"
  "QUIT, the print-file question|PRINT ALL \"q1\"\nCALC 1\nQUIT|Print file kept as file q1.kpf|q1.kpf"
  "QUIT, the HTML name after the answer H|PRINT ALL \"q1\"\nCALC 1\nQUIT\nH|Print file kept as file q1.kpf|q1.kpf"
  "QUIT of an HTML print file|PRINT ALL \"q1\" HTML\nCALC 1\nQUIT|Print file kept as file q1.kpf|q1.kpf"
  "QUIT KEEP, the new name|PRINT ALL \"q1\"\nCALC 1\nQUIT KEEP|Print file kept as file q1.kpf|q1.kpf"
  "PRINT HTML, the document's name|PRINT ALL \"q1\"\nCALC 1\nPRINT HTML|Print file kept as file q1.kpf|q1.kpf"
  "PRINT KEEP, the new name|PRINT ALL \"q1\"\nCALC 1\nPRINT KEEP|Print file terminated. Its name is q1.kpf|"
  "PRINT QUERY, the question after a command|PRINT QUERY \"q1\"\nCALC 1|Print file kept as file q1.kpf|q1.kpf"
  "the end of the input, print file paused|PRINT ALL \"q1\"\nCALC 1\nPRINT PAUSE|Print file kept as file q1.kpf|q1.kpf"
  "REVIEW, the image question|$review|Input file rv.kpf kept.|"
  "REVIEW, the end question|$review\n|Print file kept as file K30405.kpf|"
  "REVIEW, a comment|$review\nC|Input file rv.kpf kept.|"
  "REVIEW, the tags|$review\nI|Insert before image...|"
  "REVIEW, the file to write|$review\nW|Input file rv.kpf kept.|"
  "REVIEW, the quit question|$review\nQ|Input file rv.kpf kept.|"
  "REVIEW, the history file|${data}PRINT ALL \"rv\"\nBOXPLOT 1 SHORT\nPRINT REVIEW HISTORY_FILE|Nothing kept, output file empty.|"
  "REVIEW, the help pages|$review\nH| PRINT REVIEW processor:|"
  "toolbox mode|TOOL|KAV toolbox|"
  "a tool's input file|)SO|File sort|"
  "a tool's output file|)SO\nx.txt|File sort|"
  "a tool's help pages|TOOL\n?FG| Syntax:      FG in out|"
  "EDIT|${data}EDIT 1|KAV edit&recode:  mode=ALL Fuzz=   0.010|"
  "EDIT, a value|${data}EDIT 1\nVAL|A1(   1) = 1.00|"
  "EDIT, the correction prompt|${data}EDIT 1\nCORR|== CORR: ? for Help,  / to exit|"
  "Plot Inspect|${data}PLOT 1,2\nPI|== Plot_Inspect (PI): use PI commands, H for help|"
  "Plot Inspect, its help|${data}PLOT 1,2\nPI\nH| INfo/STatus                 Working status information|"
  "a required value|GENERATE|[GENERATE]|"
  "a Yes/No question|${data}SET SECURITY ON\nQUIT|No  returns you to KAV (do not QUIT).|"
  "a paging pause|?PRINT| See HELP PRINT for more information.|"
  "data values|NEWVAR|>>> cancelled.|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name input line kept <<< "$c"
  rm -f ./*.kpf ./*.htm C_KAV_OUT.TXT
  printf "$input\n" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
  status=$?
  [ "$status" = 0 ] || fail "$name: status $status: $(tail -5 out.txt)"
  grep -qxF -- "$line" out.txt || fail "$name: no \"$line\": $(tail -8 out.txt)"
  if [ -n "$kept" ]; then
    [ "$(tail -1 "$kept")" = "$end_line" ] || fail "$name: $kept ends: $(tail -3 "$kept")"
    [ "$(grep -c 'End of KAV' "$kept")" = 1 ] || fail "$name: end lines: $(cat "$kept")"
  fi
done

# The input ending at REVIEW's image question ends the review with nothing kept: the reviewed
# file is kept and said so, and no deletion is claimed.
printf "$review\n" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -qx 'Input file rv.kpf kept.' out.txt || fail "REVIEW cancelled: $(tail -5 out.txt)"
grep -q 'deleted' out.txt && fail "REVIEW cancelled: a deletion claimed: $(tail -5 out.txt)"
[ -f rv.kpf ] || fail "REVIEW cancelled: rv.kpf is gone"

# REVIEW in a command file run from a session, as "rv.cmd" or as RUN "rv.cmd" (whose lines would
# be its answers): refused as in a job, the print file kept, and the session's next line is the
# next command, no answer.
printf "$review\n" > rv.cmd
for form in '"rv.cmd"' 'RUN "rv.cmd"'; do
  rm -f ./*.kpf
  printf '%s\nCALC 6*7\n' "$form" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
  status=$?
  [ "$status" = 0 ] || fail "REVIEW in $form: status $status: $(tail -5 out.txt)"
  grep -qx '<83> REVIEW not available in non-interactive mode.' out.txt || fail "REVIEW in $form: $(tail -8 out.txt)"
  grep -qx '42.00' out.txt || fail "REVIEW in $form: the next line: $(tail -8 out.txt)"
  grep -q 'Boxplot' rv.kpf || fail "REVIEW in $form: rv.kpf: $(ls)"
done

# QUIT given up at its question leaves the print file as it was: no end line in the middle, and
# the next commands are written after the last.
printf 'PRINT ALL "q2"\nCALC 1\nQUIT\n//\nCALC 2\nPRINT KEEP\n\n' | "$kav" /NOPROF > out.txt 2>&1
grep -q 'End of KAV' q2.kpf && fail "abandoned QUIT: end line: $(cat q2.kpf)"
[ "$(grep -c -e '^ 1.00$' -e '^ 2.00$' -e 'Print file started' q2.kpf)" = 3 ] ||
  fail "abandoned QUIT: $(cat q2.kpf)"

# A print file on a full device: the failure is told once, the file closed and kept, and every
# result shown.
ln -s /dev/full full.kpf
printf "${data}PRINT ALL \"full.kpf\"\nY\nCALC 6*7\nLIST 1-3\nPRINT STATUS\n" | timeout 20 "$kav" /NOPROF > out.txt 2>&1
[ "$(grep -c '^<37> Error on PrintFile$' out.txt)" = 1 ] || fail "full device: $(cat out.txt)"
grep -qx '>>> Print file full.kpf closed and kept: it cannot be written.' out.txt || fail "full device: $(cat out.txt)"
grep -qx '42.00' out.txt || fail "full device: CALC: $(cat out.txt)"
grep -qx '   3 A3     3.00 5.00   8.00' out.txt || fail "full device: LIST: $(cat out.txt)"
grep -qx 'No print file active.' out.txt || fail "full device: STATUS: $(cat out.txt)"
[ -L full.kpf ] || fail "full device: the file is gone"
rm full.kpf

# A batch line naming no tool fails the job (in immediate and in toolbox mode); a known tool
# behind it is not reached.
for job in ')ZZ a b\nCALC 6*7' 'TOOL\nZZ a b\nQ\nCALC 6*7'; do
  printf "$job\n" > job.cmd
  rm -f job.LIS
  "$kav" /NOPROF job.cmd < /dev/null > /dev/null 2>&1
  status=$?
  [ "$status" = 1 ] || fail "unknown tool: status $status: $(cat job.LIS)"
  grep -qx '<1> Unknown tool ZZ' job.LIS || fail "unknown tool: $(cat job.LIS)"
  grep -qx '42.00' job.LIS && fail "unknown tool: the job went on: $(cat job.LIS)"
done
echo ok
