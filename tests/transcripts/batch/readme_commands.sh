#!/usr/bin/env bash
# Every command the README shows (its code block and every text between backquotes) has a row
# here that runs it and checks what the README says it does, or is a name: a file or folder of
# the project (it must exist), or one of the names listed with what it names. A text the README
# gains without a row or a listed name fails, and so does a row whose text the README lost.
set -uo pipefail
root=$(realpath "$(dirname "$0")/../../..")
source "$(dirname "$0")/lib/session.bash" "$1"

# The README's commands: the code block's lines (the text before "#") and the texts between
# backquotes, which may run over a line break.
shown=$(python3 - "$root/README.md" << 'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
found = set()
for line in text.splitlines():
    if line.startswith("    ") and line.strip() and not line.strip().startswith("#"):
        found.add(line.split("#")[0].strip())
for span in re.findall(r"`([^`]+)`", text.replace("\n", " ")):
    found.add(span)
for f in sorted(found):
    print(f)
EOF
)
[ -n "$shown" ] || fail "no command found in the README"

# Rows: the README's text | the check below that runs it.
rows=(
  '*READ RAW "file" VARS=n|read_raw'
  '41,190,7.4,67,5,1|read_raw'
  ',,14.3,56,5,5|read_raw'
  'FREEFIELD|read_raw'
  'SET REPVAL=value|read_raw'
  'MISSVAL EXCLUDE|read_raw'
  'REPVAL|read_raw'
  'REPLACE|unreadable'
  'NA|unreadable'
  '.|unreadable'
  'SUMMARY 1|repeat'
  ' 3|repeat'
  '[]|repeat'
  'SET AUTOREPEAT ON|repeat'
  'KAV> |unknown'
  '<1> Unknown command ZZZZ|unknown'
  '?command|command_help'
  'HELP|help_menus'
  '//|help_menus'
  'HELP ERROR|help_error'
  'BOXPLOT mpg|variable_names'
  '#mpg|variable_names'
  '#|variable_names'
  '!|comment'
  'MACRO "f"|file_macro'
  'RUN "f"|file_macro'
  ';|comment'
  'SET PAGE NEVER|page_never'
  '0.1000E+31|numbers'
  'Overflow|numbers'
  '-Overflow|numbers'
  'Undefined|numbers'
  'SET FORMAT VBIG|numbers'
  '-0.00|numbers'
  '-.00|numbers'
  '0.34E+39|exports'
  '0.1E-29|exports'
  '*WRITE SPLUS|exports'
  'DECIMALS=|exports'
  '*WRITE|writes'
  '*WRITE DELIMITED|writes'
  '*WRITE KAV|write_kav'
  '*WRITE ... LEAVEOPEN|kept_connection'
  '*WRITE SPADN|spadn_set'
  'kav ... | head -1|closed_pipe'
  '*READ SPREADSHEET|spreadsheet'
  'C_KAV_OUT.TXT|session_output'
  'QUIT|session_output'
  'STOP|session_output'
  'kav jobs.cmd|batch_job'
  'jobs.LIS|batch_job'
  'kav /DO="..."|do_line'
  '/DO=|do_line'
  'kav /DO=QUIT|do_line'
  'kav /BATCH|batch_input'
  'kav --help|program_help'
  '--help|program_help'
  '-h|program_help'
  '/HELP|program_help'
  'kav --version|program_version'
  'kav /WINDOW|window_switch'
  '-window|window_switch'
  '/U=FU|window_switch'
  '/U=xx|window_switch'
  'DISPLAY|window_switch'
  'QT_QPA_PLATFORM|window_switch'
  'HIERARCHY 1-10|hierarchy'
  'HIERARCHY 1-100 NOTREE|hierarchy'
  'taskset|hierarchy'
  'make run|make_targets'
  'make test|make_targets'
  'make build|make_targets'
  'make bench|make_targets'
  'make fuzz|make_targets'
  'make clean|make_targets'
  'bench/startup.sh build/kav|scripts'
  'bench/vs-r/run.sh build/kav|scripts'
  'bench/hierarchy/run.sh build/kav [other/kav]|scripts'
  'build-fuzz/interpret_fuzz -fork=2 -ignore_crashes=1 -max_total_time=600 -artifact_prefix=crashes/ copy/|scripts'
  'ShippedHelpTest.*|test_names'
  'fuzz_corpus.NAME|test_names'
  'cmake --install build --prefix ~/.local|installed'
  '--prefix|installed'
  'LINE #wt,#mpg LSQ|options_kept'
  'LINE #wt,#mpg|options_kept'
  'LINE #wt,#mpg RLINE|options_kept'
  'SET OPTIONS NOREP|options_kept'
  'DISPLAY 1 MEAN|expressions_see_codes'
  'CALC MEAN(#V00001)|expressions_see_codes'
  '*READ RAW|csv_files'
  'DELETE CASES=(1)|csv_files'
  'LABEL 1 SET LABEL "mpg"|csv_files'
  'CASID|csv_files'
  'write.csv(mtcars, "mtcars.csv")|csv_files'
  '*READ RAW "mtcars.csv" VARS=11 FREEFIELD CASID REPLACE|csv_files'
  '5.1,3.5,1.4,0.2,setosa|csv_files'
  '*READ RAW "iris.csv" VARS=4 FREEFIELD REPLACE|csv_files'
  'write.csv(iris, "iris.csv", row.names=FALSE)|csv_files'
  '(4F20.0)|csv_files'
  '*READ RAW "iris.csv" VARS=4 FOR REPLACE|csv_files'
  'index=False|csv_files'
  '*WRITE 1-3 "f.csv" DELIMITED|delimited_in_r'
  "'|delimited_in_r"
  "quote=\"'\"|delimited_in_r"
  'read.csv|delimited_in_r'
  'row.names|delimited_in_r'
  'skip=3|delimited_in_r'
  "labs <- scan(\"f.csv\", \"\", sep=\",\", quote=\"'\", nlines=1)|delimited_in_r"
  "read.csv(\"f.csv\", header=FALSE, quote=\"'\")|delimited_in_r"
  "read.csv(\"f.csv\", quote=\"'\", row.names=NULL)|delimited_in_r"
  "read.csv(\"f.csv\", quote=\"'\")|delimited_in_r"
  "read.csv(\"f.csv\", header=FALSE, quote=\"'\", skip=1)|delimited_in_r"
  "read.csv(\"f.csv\", header=FALSE, quote=\"'\", skip=2, col.names=c(\"casid\", labs))|delimited_in_r"
  "read.csv(\"f.csv\", header=FALSE, quote=\"'\", skip=2, col.names=c(\"casid\", labs[-1]))|delimited_in_r"
  "read.csv(\"f.csv\", header=FALSE, quote=\"'\", row.names=1)|delimited_in_r"
  'scan|delimited_in_r'
  'strip.white=TRUE|delimited_in_r'
  'read.table|delimited_in_r'
  'sep=","|delimited_in_r'
)
# Names that are no command and no file of the project, and what they name.
names=(
  'build/|the release build folder that make build makes'
  'lib/kav/|the installed folder of the window module'
  'kav-window.so|the window module beside the program'
  'kav_win.opt|the window options file of the current folder'
  'kavclip|the clipboard file in the scratch directory'
  '.kav.lock|the lock file of a data directory'
  '.kav-|the beginning of the names of temporary files'
  'qt6-base-dev|a Debian package'
  'xvfb|a Debian package'
  'xvfb-run|a program of a Debian package'
  'Rscript|the R program'
  'offscreen|a Qt platform name'
  "bin|the installed program's folder under the prefix"
  'bin/kav|the installed program under the prefix'
  "/usr/local|CMake's default install prefix"
)

declare -A check=()
for r in "${rows[@]}"; do check["${r%|*}"]=${r##*|}; done
declare -A named=()
for n in "${names[@]}"; do named["${n%%|*}"]=1; done
# A file or folder of the project, a placeholder (NAME, <word>) standing for any name.
project_file() {
  local glob=${1//NAME/*}
  glob=${glob//<word>/*}
  local at
  for at in "$root" "$root/src" "$root/share/kav"; do
    compgen -G "$at/$glob" > /dev/null && return 0
  done
  return 1
}
while IFS= read -r s; do
  [ -n "${check[$s]+x}" ] || [ -n "${named[$s]+x}" ] || project_file "$s" ||
    fail "the README shows \"$s\", which has no row here and names no file of the project"
done <<< "$shown"
# A row's text ends at its last "|" (the text may hold one), a name's at its first.
for r in "${rows[@]}"; do
  grep -qxF -- "${r%|*}" <<< "$shown" || fail "a row for \"${r%|*}\", which the README does not show"
done
for r in "${names[@]}"; do
  grep -qxF -- "${r%%|*}" <<< "$shown" || fail "a row for \"${r%%|*}\", which the README does not show"
done

# A piped session of the lines given; its output in $out.
session() { out=$(printf "$1" | timeout 60 "$kav" /NOPROF 2>&1); }
expect() { grep -qxF -- "$1" <<< "$out" || fail "$2: no line \"$1\": $out"; }
expect_not() { grep -qF -- "$1" <<< "$out" && fail "$2: \"$1\": $out"; }

# Free field when the first record holds a comma; an empty field is the replacement value -1 and
# the read says how many there were.
read_raw() {
  printf '41,190,7.4,67,5,1\n,,14.3,56,5,5\n' > aq.csv
  session '*READ RAW "aq.csv" VARS=6\nLIST 1-3\n'
  expect 'Free field input.' "*READ RAW"
  expect '>>> 2 empty fields read as missing (replacement value -1.00).' "*READ RAW"
  expect 'Cases=2, variables=6' "*READ RAW"
  grep -qE '^ +2 2 +-1\.00 +-1\.00 +14\.30$' <<< "$out" || fail "*READ RAW: the second case: $out"
  # Another replacement value; REPVAL counts the empty field as missing, MISSVAL EXCLUDE leaves its
  # case out.
  printf '41,190,7.4,67,5,1\n,,14.3,56,5,5\n3,4,5,6,7,8\n' > aq.csv
  session 'SET REPVAL=9\n*READ RAW "aq.csv" VARS=6\nLIST 1-2\nSET REPVAL=-1\n*READ RAW "aq.csv" VARS=6\nREPVAL 1\nMISSVAL EXCLUDE\nSUMMARY 1\n'
  expect '>>> 2 empty fields read as missing (replacement value 9.00).' "SET REPVAL=9"
  grep -qE '^ +2 2 +9\.00 +9\.00$' <<< "$out" || fail "SET REPVAL=9: the second case: $out"
  expect 'V00001(1)  N=3; missing N=1' "REPVAL 1"
  expect '   2 cases out of    3' "MISSVAL EXCLUDE"
  # Without a comma, tab or quote on the first record FREEFIELD reads free field.
  printf '1 2\n3 4\n' > ff.txt
  session '*READ RAW "ff.txt" VARS=2 FREEFIELD\nLIST 1-2\n'
  expect 'Cases=2, variables=2' "FREEFIELD"
  grep -qE '^ +2 2 +3\.00 +4\.00$' <<< "$out" || fail "FREEFIELD: $out"
}
# A text where a number belongs stops the read (N keeps the cases before it); with REPLACE the
# case gets casid "erro" and -1 in every variable.
unreadable() {
  for text in NA .; do
    printf '1 2 3\n4 %s 6\n7 8 9\n' "$text" > na.txt
    session '*READ RAW "na.txt" VARS=3 FREEFIELD\nN\n'
    expect 'Cases=1, variables=3' "$text"
    session '*READ RAW "na.txt" VARS=3 FREEFIELD REPLACE\nLIST 1-3\n'
    expect 'Cases=3, variables=3' "$text with REPLACE"
    grep -qE '^ +2 erro +-1\.00 +-1\.00 +-1\.00$' <<< "$out" || fail "$text with REPLACE: $out"
  done
}
# A blank line runs the last command again, echoed [], and " 3" gives it variable 3.
repeat() {
  printf '1 10 100\n2 20 300\n3 30 200\n' > r.txt
  session '*READ RAW "r.txt" VARS=3 FREEFIELD\nSUMMARY 1\n\n 3\n'
  expect '[]' "repeat"
  [ "$(grep -c '^Summary:V00001(1)' <<< "$out")" = 2 ] || fail "the blank line did not repeat SUMMARY 1: $out"
  expect '[ 3]' "repeat"
  grep -q '^Summary:V00003(3)' <<< "$out" || fail "\" 3\" after SUMMARY 1: $out"
  # AUTOREPEAT OFF: a blank line runs nothing; ON again repeats.
  session '*READ RAW "r.txt" VARS=3 FREEFIELD\nSET AUTOREPEAT OFF\nSUMMARY 2\n\nSET AUTOREPEAT ON\nSUMMARY 3\n\n'
  [ "$(grep -c '^Summary:V00002(2)' <<< "$out")" = 1 ] || fail "SET AUTOREPEAT OFF: $out"
  [ "$(grep -c '^Summary:V00003(3)' <<< "$out")" = 2 ] || fail "SET AUTOREPEAT ON: $out"
}
unknown() {
  session 'ZZZZ\n'
  expect 'KAV> ZZZZ' "prompt"
  expect '<1> Unknown command ZZZZ' "unknown command"
}
# ?command shows how the command is written; a blank line right after shows it again and does not
# run it.
command_help() {
  session '?SUMMARY\n\n'
  [ "$(grep -c '^ SUMMARY v \[MIDS\]' <<< "$out")" = 2 ] || fail "?SUMMARY, then a blank line: $out"
  expect_not '<15>' "?SUMMARY ran SUMMARY"
}
# HELP leads through menus; // leaves them.
help_menus() {
  session 'HELP\n//\nCALC 6*7\n'
  expect ' Topics available:' "HELP"
  expect '42.00' "// at HELP"
}
help_error() {
  session 'BOXPLOT 1\nHELP ERROR\n'
  expect '<15> WA empty - no data.' "HELP ERROR"
  expect 'Error <15> Work area empty' "HELP ERROR"
}
# A word where the variable list stands is said in one line; #label names the variable.
variable_names() {
  printf '21 6\n22.8 4\n18.7 8\n' > m.txt
  session '*READ RAW "m.txt" VARS=2 FREEFIELD\nLABEL 1 SET "mpg"\nLIST 2\nBOXPLOT mpg\nBOXPLOT #mpg\n'
  expect '>>> Not used by BOXPLOT: mpg. A variable is named #label, as #mpg.' "BOXPLOT mpg"
  [ "$(grep -c 'Not used by' <<< "$out")" = 1 ] || fail "BOXPLOT #mpg: $out"
  grep -q 'mpg' <<< "$(sed -n '/KAV> BOXPLOT #mpg/,$p' <<< "$out")" || fail "BOXPLOT #mpg: $out"
}
# A comment (from ! to the next ;) past column 80 leaves the line whole; ; separates commands.
comment() {
  session "CALC 6*7 ! $(printf 'x%.0s' {1..90})\nCALC 6*8;CALC 6*9\n"
  expect '42.00' "a comment past column 80"
  expect_not '<26>' "a comment past column 80"
  expect '48.00' "CALC 6*8;CALC 6*9"
  expect '54.00' "CALC 6*8;CALC 6*9"
}
# A macro copied from a file answers its yes/no question with its own next line (Yes gives $0 = 2),
# and that line never runs as a command; a session's piped line does not answer it.
file_macro() {
  printf 'SET A$= YESNO "Ready"\nY\nCALC $0*21\n' > f.cmd
  local form
  for form in 'MACRO "f.cmd"\nEXECUTE' 'RUN "f.cmd"'; do
    session "$form\nCALC 6*8\n"
    expect '42.00' "$form"
    expect '48.00' "$form"
    expect_not 'Unknown command' "$form"
  done
}
# SET PAGE NEVER stops every pause: a help page waits for no answer.
page_never() {
  session 'SET PAGE NEVER\n?DESCRIBE\nCALC 6*7\n'
  expect_not 'Press <return>' "SET PAGE NEVER"
  expect 'KAV> CALC 6*7' "SET PAGE NEVER"
  expect '42.00' "SET PAGE NEVER"
}
numbers() {
  session 'CALC 1e30\nCALC 1e38*10\nCALC -1e38*10\nCALC 1e38*10-1e38*10\n'
  grep -qx ' *0\.1000E+31' <<< "$out" || fail "1e30: $out"
  expect 'Overflow' "1e38*10"
  expect '-Overflow' "-1e38*10"
  expect 'Undefined' "Inf - Inf"
  session 'SET FORMAT VBIG "(G12.3)"\nCALC 1e30\n'
  grep -qx ' *0\.100E+31' <<< "$out" || fail "SET FORMAT VBIG (G12.3): $out"
  expect_not 'Inf' "numbers"
  expect_not 'NaN' "numbers"
  # A fixed-point field keeps the zero before the point, also for a negative value shown as zero.
  printf '%s\n' -0.001 0.5 > z.txt
  session '*READ RAW "z.txt" VARS=1 FREEFIELD\nDISPLAY 1 MEDIAN\nLIST 1\n'
  grep -q -- '-0\.00' <<< "$out" || fail "-0.001 to two decimals: $out"
  expect_not '-.00' "-0.001 to two decimals"
}
# The package exports write 3.4e38 and 1e-30, which two decimals cannot hold, in the exponent
# form, and say nothing of rounding; 2.875 is rounded and said.
exports() {
  printf '3.4e38\n1e-30\n2.5\n' > e.txt
  session '*READ RAW "e.txt" VARS=1 FREEFIELD\n*WRITE 1 SPLUS "s"\n'
  grep -qF 'c( 0.34E+39,0.1E-29,2.50)' s.s || fail "*WRITE SPLUS: $(cat s.s)"
  expect_not 'rounded' "*WRITE SPLUS of values written whole"
  printf '2.875\n1.5\n' > e.txt
  session '*READ RAW "e.txt" VARS=1 FREEFIELD\n*WRITE 1 SPLUS "t"\n'
  expect '>>> 1 value written rounded to 2 decimals; DECIMALS=3 writes them as held.' "*WRITE SPLUS 2.875"
  grep -qF 'c( 2.88,1.50)' t.s || fail "*WRITE SPLUS 2.875: $(cat t.s)"
  session '*READ RAW "e.txt" VARS=1 FREEFIELD\n*WRITE 1 SPLUS "u" DECIMALS=3\n'
  expect_not 'rounded' "*WRITE SPLUS DECIMALS=3"
  grep -qF 'c( 2.875,1.500)' u.s || fail "*WRITE SPLUS DECIMALS=3: $(cat u.s)"
}
# *WRITE DELIMITED with LABEL writes the label line alone, with DATA the values too.
writes() {
  printf '1.25 2\n3.5 4\n' > w.txt
  session '*READ RAW "w.txt" VARS=2 FREEFIELD\nLABEL 1 SET "aa"\nLABEL 2 SET "bb"\n*WRITE 1-2 "f.txt"\n*WRITE 1-2 DELIMITED "l.txt" LABEL\n*WRITE 1-2 DELIMITED "v.txt" LABEL DATA\n'
  [ -s f.txt ] && grep -q '1\.25' f.txt || fail "*WRITE: $(cat f.txt)"
  [ "$(cat l.txt)" = "'aa','bb'" ] || fail "*WRITE DELIMITED LABEL: $(cat l.txt)"
  grep -qx "'aa','bb'" v.txt && grep -q "1.25,2.00" v.txt || fail "*WRITE DELIMITED LABEL DATA: $(cat v.txt)"
}
write_kav() {
  printf '1.25 2\n3.5 4\n' > w.txt
  session '*READ RAW "w.txt" VARS=2 FREEFIELD\n*WRITE KAV "k" NODESCRIPTOR\nGET "k"\nLIST 1-2\n'
  [ -s k.KB ] || fail "*WRITE KAV: no k.KB: $out"
  grep -qE '^ +2 2 +3\.50 +4\.00$' <<< "$out" || fail "*WRITE KAV, then GET: $out"
}
# A connection left open holds what each command wrote once the command has ended.
kept_connection() {
  printf '1.25 2\n3.5 4\n' > w.txt
  printf '*READ RAW "w.txt" VARS=2 FREEFIELD\n*WRITE 1-2 "kept.txt" LEAVEOPEN\n$wc -l kept.txt\n' > kept.cmd
  printf '*WRITE 1-2\n$wc -l kept.txt\n' >> kept.cmd
  out=$(timeout 60 "$kav" /NOPROF kept.cmd < /dev/null 2>&1) || fail "LEAVEOPEN: status $?: $(cat kept.LIS)"
  grep -qx '2 kept.txt' <<< "$out" && grep -qx '4 kept.txt' <<< "$out" || fail "LEAVEOPEN: $out"
}
# SPADN writes its data and its dictionary together.
spadn_set() {
  printf '1.25 2\n3.5 4\n' > w.txt
  session '*READ RAW "w.txt" VARS=2 FREEFIELD\n*WRITE 1-2 SPADN "sp"\n'
  [ -s sp.DAD ] && [ -s sp.LAD ] || fail "SPADN: $out"
}
# A closed output pipe: status 141, and the session output stays.
closed_pipe() {
  rm -f C_KAV_OUT.TXT
  for _ in $(seq 3000); do echo 'CALC 1'; done > many.cmd
  timeout 60 "$kav" /NOPROF < many.cmd 2> /dev/null | head -1 > /dev/null
  [ "${PIPESTATUS[0]}" = 141 ] || fail "closed output pipe: status ${PIPESTATUS[0]}"
  [ -e C_KAV_OUT.TXT ] || fail "closed output pipe: no C_KAV_OUT.TXT"
  rm -f C_KAV_OUT.TXT
}
spreadsheet() {
  printf '1.25 2\n3.5 4\n' > w.txt
  session '*READ RAW "w.txt" VARS=2 FREEFIELD\n*WRITE 1-2 SPREADSHEET "w.wk1"\n*READ SPREADSHEET "w.wk1"\nLIST 1-2\n'
  expect ' 2 cases (rows), 2 variables (columns) read from w.wk1' "*READ SPREADSHEET"
  grep -qE '^ +2 2 +3\.50 +4\.00$' <<< "$out" || fail "*READ SPREADSHEET: $out"
}
# The session's output is kept in C_KAV_OUT.TXT while it runs; a normal end deletes it, a killed
# session leaves it, and the next piped run appends to it without asking.
session_output() {
  rm -f in C_KAV_OUT.TXT
  mkfifo in
  "$kav" /NOPROF < in > out.txt 2>&1 &
  local pid=$!
  exec 3> in
  printf 'CALC 6*7\n' >&3
  wait_for C_KAV_OUT.TXT '^42\.00$' "C_KAV_OUT.TXT"
  kill -KILL "$pid"
  { wait_ended "$pid" "killed session" out.txt; } 2> /dev/null
  exec 3>&-
  [ -e C_KAV_OUT.TXT ] || fail "a killed session left no C_KAV_OUT.TXT"
  session 'CALC 6*8\n'
  grep -qx '42.00' C_KAV_OUT.TXT && grep -qx '48.00' C_KAV_OUT.TXT || fail "the next run: $(cat C_KAV_OUT.TXT)"
  local end
  for end in QUIT STOP; do
    rm -f C_KAV_OUT.TXT
    session "CALC 6*9\n$end\n"
    expect '54.00' "$end"
    grep -q '^KAV terminated' <<< "$out" || fail "$end: $out"
    [ -e C_KAV_OUT.TXT ] && fail "$end left C_KAV_OUT.TXT"
  done
  return 0
}
batch_job() {
  printf 'CALC 6*7\n' > jobs.cmd
  timeout 60 "$kav" /NOPROF jobs.cmd < /dev/null > /dev/null 2>&1 || fail "kav jobs.cmd: status $?"
  grep -qx '42.00' jobs.LIS || fail "jobs.LIS: $(cat jobs.LIS)"
  printf 'ZZZZ\nCALC 6*7\n' > bad.cmd
  timeout 60 "$kav" /NOPROF bad.cmd < /dev/null > /dev/null 2>&1
  [ $? = 1 ] || fail "a failing batch job: status not 1"
  grep -q '^KAV aborted (batch mode)' bad.LIS || fail "bad.LIS: $(cat bad.LIS)"
}
do_line() {
  out=$(timeout 60 "$kav" /NOPROF "/DO=CALC 6*7" < /dev/null 2>&1) || fail "/DO=: status $?"
  expect '42.00' "/DO="
  timeout 60 "$kav" /NOPROF /DO=QUIT < /dev/null > /dev/null 2>&1 || fail "/DO=QUIT: status $?"
  timeout 60 "$kav" /NOPROF /DO=ZZZZ < /dev/null > /dev/null 2>&1
  [ $? = 1 ] || fail "/DO=ZZZZ: status not 1"
}
# /BATCH reads standard input; its end is a QUIT.
batch_input() {
  out=$(printf 'CALC 6*7\n' | timeout 60 "$kav" /NOPROF /BATCH 2>&1) || fail "/BATCH: status $?"
  expect '42.00' "/BATCH"
  grep -q '^KAV terminated' <<< "$out" || fail "/BATCH: no QUIT at the end: $out"
}
program_help() {
  local h
  for h in --help -h /HELP; do
    out=$(timeout 60 "$kav" "$h" < /dev/null 2>&1) || fail "$h: status $?"
    grep -q -- '/DO=' <<< "$out" && grep -q -- '--version' <<< "$out" || fail "$h: $out"
    grep -qF 'Type HELP "TECH:COMLIN" for full information.' <<< "$out" || fail "$h: $out"
  done
  [ -e C_KAV_OUT.TXT ] && fail "--help left C_KAV_OUT.TXT"
  return 0
}
program_version() {
  out=$(timeout 60 "$kav" --version < /dev/null 2>&1) || fail "--version: status $?"
  [ "$out" = "KAV 1.00" ] || fail "--version: $out"
}
# Without a display the window switches say so in one line on standard error and the session runs
# at the terminal; a platform Qt does not know does the same where the window module is built.
window_switch() {
  local s
  for s in /WINDOW -window "/WINDOW /U=FU" "/WINDOW /U=xx"; do
    # shellcheck disable=SC2086
    out=$(printf 'CALC 6*7\n' | env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$kav" /NOPROF $s 2> err.txt) ||
      fail "$s: status $?"
    expect '42.00' "$s"
    [ "$(wc -l < err.txt)" = 1 ] || fail "$s: standard error: $(cat err.txt)"
  done
  if [ -e "$(dirname "$kav")/kav-window.so" ]; then
    out=$(printf 'CALC 6*7\n' | DISPLAY=:0 QT_QPA_PLATFORM=nonesuch timeout 60 "$kav" /NOPROF /WINDOW 2> err.txt) ||
      fail "QT_QPA_PLATFORM=nonesuch: status $?"
    expect '42.00' "QT_QPA_PLATFORM=nonesuch"
    [ "$(wc -l < err.txt)" = 1 ] || fail "QT_QPA_PLATFORM=nonesuch: standard error: $(cat err.txt)"
  fi
}
# HIERARCHY's merges and coefficients are the same on one processor as on all.
hierarchy() {
  awk 'BEGIN { for (i = 1; i <= 60; i++) { for (v = 1; v <= 10; v++) printf "%d ", (i * v * 37) % 101; print "" } }' > h.txt
  local job='*READ RAW "h.txt" VARS=10 FREEFIELD\nHIERARCHY 1-10\nHIERARCHY 1-10 NOTREE\n'
  session "$job"
  local all=$out
  out=$(printf "$job" | timeout 60 taskset -c 0 "$kav" /NOPROF 2>&1)
  [ "$out" = "$all" ] || fail "HIERARCHY on one processor: $(diff <(echo "$all") <(echo "$out"))"
  [ "$(grep -c "^Ward's method" <<< "$all")" = 2 ] || fail "HIERARCHY: $all"
}
# The make targets exist and do what the README says (a dry run: the targets are not run here).
make_targets() {
  local t
  for t in run test build bench fuzz clean; do
    make -n -C "$root" "$t" > make.txt 2>&1 || fail "make $t: $(cat make.txt)"
  done
  make -n -C "$root" test > make.txt 2>&1
  grep -q 'KAV_SANITIZE=ON' make.txt && grep -q 'build-release-test' make.txt || fail "make test: $(cat make.txt)"
  make -n -C "$root" run > make.txt 2>&1
  grep -q 'install-deps.sh' make.txt && grep -q 'build/kav' make.txt || fail "make run: $(cat make.txt)"
  make -n -C "$root" fuzz > make.txt 2>&1
  grep -q 'clang' make.txt && grep -q 'build-fuzz' make.txt || fail "make fuzz: $(cat make.txt)"
}
# The benchmark scripts and the fuzz target exist (benchmarks are not run by the tests).
scripts() {
  local s
  for s in bench/startup.sh bench/vs-r/run.sh bench/hierarchy/run.sh; do
    bash -n "$root/$s" || fail "$s does not parse"
  done
  [ -f "$root/tests/fuzz/interpret_fuzz.cpp" ] || fail "no interpret fuzz target"
}
test_names() {
  grep -rq 'TEST(ShippedHelpTest,' "$root/tests" || fail "no ShippedHelpTest"
  grep -q 'fuzz_corpus\.' "$root/CMakeLists.txt" || fail "no fuzz_corpus tests"
}

# The README's install command, on the build of the program under test: the installed program
# runs and finds its file area beside its bin folder (the default profile's tutorial KAV).
installed() {
  local build
  build=$(dirname "$kav")
  cmake --install "$build" --prefix "$work/installed" > install.txt 2>&1 || fail "cmake --install: $(cat install.txt)"
  [ -x "$work/installed/bin/kav" ] && [ -f "$work/installed/share/kav/profile.kav" ] ||
    fail "cmake --install: $(ls -R "$work/installed")"
  if [ -e "$build/kav-window.so" ]; then
    [ -f "$work/installed/lib/kav/kav-window.so" ] || fail "cmake --install: no lib/kav/kav-window.so"
  fi
  # A build with the tests links the program to the shared core library of its build folder, which
  # the install leaves there (make build links it in whole).
  local libs=${LD_LIBRARY_PATH:-}
  [ -e "$build/libkav_core.so" ] && libs=$build${libs:+:$libs}
  out=$(printf 'TUT\nCALC 6*7\n' | LD_LIBRARY_PATH=$libs timeout 60 "$work/installed/bin/kav" 2>&1)
  expect ' Tutorials: KAV' "the installed program's profile"
  expect '42.00' "the installed program"
}
# LINE right after LINE keeps its options (LSQ), RLINE asks for the resistant line; another command
# between them or SET OPTIONS NOREP keeps none. The points lie on y = 2x but for one far value at
# x = 9, which pulls least squares to y = 0.8x + 4 (checked with R's lm); the resistant line stays
# on y = 2x.
options_kept() {
  printf '1 2\n2 4\n3 6\n4 8\n5 10\n6 12\n7 14\n8 16\n9 0\n' > l.txt
  local lsq='Least Squares Line'
  local first='*READ RAW "l.txt" VARS=2 FREEFIELD\nLABEL 1 SET "wt"\nLABEL 2 SET "mpg"\n'
  session "${first}LINE #wt,#mpg LSQ\nLINE #wt,#mpg\nLINE #wt,#mpg RLINE\n"
  [ "$(grep -c "^$lsq" <<< "$out")" = 2 ] || fail "LINE right after LINE LSQ: $out"
  expect "$lsq: mpg = 0.80 * wt + 4.00" "LINE #wt,#mpg LSQ"
  grep -qF 'Resistant line (median of thirds): mpg = 2.00 * wt + 0.00' <<< "$(sed -n '/KAV> LINE #wt,#mpg RLINE/,$p' <<< "$out")" ||
    fail "LINE #wt,#mpg RLINE: $out"
  session "${first}LINE #wt,#mpg LSQ\nDISPLAY 1\nLINE #wt,#mpg\n"
  [ "$(grep -c "^$lsq" <<< "$out")" = 1 ] || fail "LINE after another command: $out"
  session "${first}SET OPTIONS NOREP\nLINE #wt,#mpg LSQ\nLINE #wt,#mpg\n"
  [ "$(grep -c "^$lsq" <<< "$out")" = 1 ] || fail "SET OPTIONS NOREP: $out"
}
# Under MISSVAL EXCLUDE DISPLAY leaves the empty field out, an expression averages its -1 in:
# (41 + 12 + 18) / 3 = 23.67 and (41 - 1 + 12 + 18) / 4 = 17.50.
expressions_see_codes() {
  printf '41,190\n,118\n12,149\n18,313\n' > m.csv
  session '*READ RAW "m.csv" VARS=2\nMISSVAL EXCLUDE\nDISPLAY 1 MEAN\nCALC MEAN(#V00001)\n'
  grep -qE '^V00001\(1\) +: Mean +23\.67 ' <<< "$out" || fail "DISPLAY 1 MEAN: $out"
  expect '17.50' "CALC MEAN(#V00001)"
}
# CSV files as R's write.csv and python's csv module write them (four cars of mtcars, three
# flowers of iris, copied from their output): a header line, quoted row names, text columns.
csv_files() {
  printf '%s\n' '"","mpg","cyl","disp","hp","drat","wt","qsec","vs","am","gear","carb"' \
    '"Mazda RX4",21,6,160,110,3.9,2.62,16.46,0,1,4,4' '"Datsun 710",22.8,4,108,93,3.85,2.32,18.61,1,1,4,1' \
    '"Cadillac Fleetwood",10.4,8,472,205,2.93,5.25,17.98,0,0,3,4' \
    '"Toyota Corolla",33.9,4,71.1,65,4.22,1.835,19.9,1,1,4,1' > mtcars.csv
  session '*READ RAW "mtcars.csv" VARS=11 FREEFIELD CASID REPLACE\nDELETE CASES=(1)\nLABEL 1 SET LABEL "mpg"\nLIST 1-3\n'
  expect 'Cases=5, variables=11' "mtcars.csv"
  expect '    4 cases' "DELETE CASES=(1)"
  grep -qE '^ +cases +mpg V000 V00003$' <<< "$out" || fail "LABEL 1 SET LABEL \"mpg\": $out"
  grep -qE '^ +1 Mazd +21\.00 6\.00 160\.00$' <<< "$out" && grep -qE '^ +4 Toyo +33\.90 4\.00 +71\.10$' <<< "$out" ||
    fail "mtcars.csv: $out"
  # python: an unquoted header and an unquoted text column after the numbers.
  printf '%s\n' Sepal.Length,Sepal.Width,Petal.Length,Petal.Width,Species 5.1,3.5,1.4,0.2,setosa \
    7,3.2,4.7,1.4,versicolor 6.3,3.3,6,2.5,virginica > iris.csv
  session '*READ RAW "iris.csv" VARS=4 FREEFIELD REPLACE\nDELETE CASES=(1)\nLIST 1-4\n'
  local flowers='^ +1 2 +5\.10 3\.50 1\.40 0\.20$|^ +3 4 +6\.30 3\.30 6\.00 2\.50$'
  [ "$(grep -cE "$flowers" <<< "$out")" = 2 ] || fail "python's iris.csv: $out"
  # R: quoted names and texts, no row names; the format is the answer of the format question.
  printf '%s\n' '"Sepal.Length","Sepal.Width","Petal.Length","Petal.Width","Species"' \
    '5.1,3.5,1.4,0.2,"setosa"' '7,3.2,4.7,1.4,"versicolor"' '6.3,3.3,6,2.5,"virginica"' > iris.csv
  session '*READ RAW "iris.csv" VARS=4 FOR REPLACE\n(4F20.0)\nDELETE CASES=(1)\nLIST 1-4\n'
  [ "$(grep -cE "$flowers" <<< "$out")" = 2 ] || fail "R's iris.csv: $out"
  # The same in a command file, the format on the line after the command.
  printf '%s\n' '*READ RAW "iris.csv" VARS=4 FOR REPLACE' '(4F20.0)' 'DELETE CASES=(1)' 'LIST 1-4' > iris.cmd
  timeout 60 "$kav" /NOPROF iris.cmd < /dev/null > /dev/null 2>&1 || fail "iris.cmd: status $?"
  [ "$(grep -cE "$flowers" iris.LIS)" = 2 ] || fail "iris.cmd: $(cat iris.LIS)"
  # Text before the numbers that is not a quoted first column: the read stops at the first case.
  printf 'Mazda RX4,21,6\nDatsun 710,22.8,4\n' > index.csv
  session '*READ RAW "index.csv" VARS=2 FREEFIELD\n'
  expect 'First case was in error.' "python's index column"
}
# Each DELIMITED form's layout, as the README's read.csv calls take it; where R is installed the
# calls themselves read every form whole (3 cases, the mean of mpg (21 + 22.8 + 20.4) / 3 = 21.4).
delimited_in_r() {
  printf '"Mazda",21,6\n"Datsun",22.8,4\n"Hornet",20.4,6\n' > d.txt
  local forms='*WRITE 1-2 "v.csv" DELIMITED\n*WRITE 1-2 "n.csv" DELIMITED NOCASID\n'
  forms+='*WRITE 1-2 "l.csv" DELIMITED LABEL DATA\n*WRITE 1-2 "ln.csv" DELIMITED LABEL DATA NOCASID\n'
  forms+='*WRITE 1-2 "c.csv" DELIMITED CASID DATA\n*WRITE 1-2 "lc.csv" DELIMITED LABEL CASID DATA\n'
  forms+='*WRITE 1-2 "s.csv" DELIMITED SET\n*WRITE 1-2 "t.csv" DELIMITED TRANSPOSE\n'
  forms+='*WRITE 1-2 "dq.csv" DELIMITED LABEL DATA DQUOTE\n'
  forms+='*WRITE 1-2 "cs.csv" DELIMITED LABEL CASID DATA CSPACE\n*WRITE 1-2 "sp.csv" DELIMITED LABEL CASID DATA SPACE\n'
  session "*READ RAW \"d.txt\" VARS=2 FREEFIELD\nLABEL 1 SET \"mpg\"\nLABEL 2 SET \"cyl\"\n$forms"
  local values
  values=$(printf '%s\n' "'Mazd', 21.00,6.00" "'Dats', 22.80,4.00" "'Horn', 20.40,6.00")
  [ "$(cat v.csv)" = "$values" ] || fail "DELIMITED: $(cat v.csv)"
  [ "$(cat n.csv)" = "$(printf '%s\n' ' 21.00,6.00' ' 22.80,4.00' ' 20.40,6.00')" ] || fail "NOCASID: $(cat n.csv)"
  [ "$(cat l.csv)" = "$(printf '%s\n' "'mpg','cyl'" "$values")" ] || fail "LABEL DATA: $(cat l.csv)"
  [ "$(head -1 ln.csv)" = "'mpg','cyl'" ] || fail "LABEL DATA NOCASID: $(cat ln.csv)"
  [ "$(cat c.csv)" = "$(printf '%s\n' "'Mazd','Dats','Horn'" "$values")" ] || fail "CASID DATA: $(cat c.csv)"
  [ "$(cat lc.csv)" = "$(printf '%s\n' "'mpg','cyl'" "'Mazd','Dats','Horn'" "$values")" ] ||
    fail "LABEL CASID DATA: $(cat lc.csv)"
  [ "$(head -2 s.csv)" = "$(printf '%s\n' ",'mpg','cyl'" ",' ',' '")" ] || fail "SET: $(cat s.csv)"
  [ "$(head -1 t.csv)" = "'mpg', 21.00,22.80,20.40" ] || fail "TRANSPOSE: $(cat t.csv)"
  [ "$(head -2 dq.csv)" = "$(printf '%s\n' '"mpg","cyl"' '"Mazd", 21.00,6.00')" ] || fail "DQUOTE: $(cat dq.csv)"
  [ "$(head -3 cs.csv)" = "$(printf '%s\n' ' mpg , cyl ' ' Mazd , Dats , Horn ' ' Mazd , 21.00,6.00')" ] ||
    fail "CSPACE: $(cat cs.csv)"
  [ "$(head -3 sp.csv)" = "$(printf '%s\n' "'mpg' 'cyl'" "'Mazd' 'Dats' 'Horn'" "'Mazd'  21.00 6.00")" ] ||
    fail "SPACE: $(cat sp.csv)"
  command -v Rscript > /dev/null || return 0
  cat > r.R << 'R_CALLS'
one <- function(f, x, mpg = "mpg") {
  if (nrow(x) != 3 || abs(mean(x[[mpg]]) - 21.4) > 1e-4) stop(f, ": ", paste(capture.output(print(x)), collapse = " / "))
}
labs_of <- function(f) scan(f, "", sep=",", quote="'", nlines=1, quiet=TRUE)
one("v.csv", read.csv("v.csv", header=FALSE, quote="'"), "V2")
one("n.csv", read.csv("n.csv", header=FALSE), "V1")
one("l.csv", read.csv("l.csv", quote="'", row.names=NULL))
one("dq.csv", read.csv("dq.csv", row.names=NULL))
one("ln.csv", read.csv("ln.csv", quote="'"))
one("c.csv", read.csv("c.csv", header=FALSE, quote="'", skip=1), "V2")
labs <- labs_of("lc.csv")
one("lc.csv", read.csv("lc.csv", header=FALSE, quote="'", skip=2, col.names=c("casid", labs)))
labs <- labs_of("s.csv")
one("s.csv", read.csv("s.csv", header=FALSE, quote="'", skip=2, col.names=c("casid", labs[-1])))
labs <- scan("cs.csv", "", sep=",", nlines=1, quiet=TRUE, strip.white=TRUE)
one("cs.csv", read.csv("cs.csv", header=FALSE, skip=2, col.names=c("casid", labs), strip.white=TRUE))
labs <- scan("sp.csv", "", quote="'", nlines=1, quiet=TRUE)
one("sp.csv", read.table("sp.csv", header=FALSE, quote="'", skip=2, col.names=c("casid", labs)))
t <- read.csv("t.csv", header=FALSE, quote="'", row.names=1)
if (abs(mean(unlist(t["mpg", ])) - 21.4) > 1e-4) stop("t.csv")
R_CALLS
  Rscript r.R > r.txt 2>&1 || fail "R: $(cat r.txt)"
}

declare -A done_checks=()
for r in "${rows[@]}"; do
  c=${r##*|}
  [ -n "${done_checks[$c]+x}" ] && continue
  done_checks[$c]=1
  mkdir "$work/$c" && cd "$work/$c" && export HOME="$work/$c" TMPDIR="$work/$c"
  "$c"
done
echo ok
