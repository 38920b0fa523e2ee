#!/usr/bin/env bash
# Every route a line takes to the interpreter keeps the 80-column rule: a line with text past
# column 80 is refused whole with message 26 and nothing of it runs, cut or not. Piped, the session
# goes on; a batch job and a /DO= run abort with exit status 1. The routes: a typed line, a comment
# followed by a command separator, a command file, RUN and MACRO of a macro file, a macro typed at
# "m:", a line-macro file, a definition asked at the prompt, a line that string substitution or a
# line-macro expansion makes longer, a toolbox line and a toolbox script line. Then the same routes
# take a tab outside quotes as a blank, and every reader of text files skips a UTF-8 byte-order
# mark at the start of the file.
set -uo pipefail
transcripts=$(cd "$(dirname "$0")/.." && pwd)
source "$(dirname "$0")/lib/session.bash" "$1"

moment='02:01:2026 at 03:04'
aborted="KAV aborted (batch mode) $moment"
ones() { printf '1'; printf '+1%.0s' $(seq $(($1 - 1))); }
long_calc="CALC $(ones 51)"              # 106 columns: 51.00 in full, 38.00 when cut at column 80
split_calc="CALC 5 ! note;CALC $(ones 41)" # 100 columns: 5.00 and 31.00 when cut at column 80
plus20=$(printf '+1%.0s' $(seq 20))       # 40 columns of a string variable
[ ${#long_calc} = 106 ] && [ ${#split_calc} = 100 ] || fail "fixture lengths"
# A result of a line that ran cut at column 80 (or in full past it).
cut_results='^(31|38|42|51)\.00$'

printf 'CALC 5\n%s\nCALC 6\n' "$long_calc" > long.cmd
printf 'SD %s\n' "$long_calc" > long.mac
printf '$$SCHEMA F\n/\nC %s\nW\n' "$(printf 'a%.0s' $(seq 90))" > long.ql

# name | lines of the route, "\n" between them | the results (x.00 lines) a piped session shows
# before the CALC 7 that follows, each followed by a blank | the /DO= line ("-" none)
routes=(
  "typed line|$long_calc||$long_calc"
  "comment, then a command separator|$split_calc||$split_calc"
  "command file|\"long.cmd\"|5.00 6.00 |\"long.cmd\""
  "RUN of a macro file|RUN \"long.cmd\"||RUN \"long.cmd\""
  "MACRO of a macro file, EXECUTE|MACRO \"long.cmd\"\nEXECUTE||MACRO \"long.cmd\";EXECUTE"
  "macro typed at m:|MACRO\nCALC 5\n$long_calc\nCALC 6\n//\nEXECUTE|5.00 6.00 |-"
  "line-macro file|DEFMAC &READ \"long.mac\"\nSD||DEFMAC &READ \"long.mac\";SD"
  "line-macro definition asked|DEFMAC SX\n$long_calc\nCALC 8\nSX|8.00 |-"
  "string substitution|SET A\$ \"$plus20\"\nCALC 1\$A\$\$A\$||-"
  "line-macro expansion|SET A\$ \"$plus20\"\nDEFMAC SD \"CALC 1&A\$&A\$\"\nSD||-"
  "toolbox line|TO\nTY long.cmd $(printf 'x%.0s' $(seq 80))\nQ||-"
  "toolbox script line|TO\nCF long.ql out.txt\nQ||-"
)

for r in "${routes[@]}"; do
  IFS='|' read -r name lines shown do_line <<< "$r"
  lines=$(printf '%b' "$lines")

  # Piped: the line is refused, the session goes on.
  out=$(printf '%s\nCALC 7\n' "$lines" | "$kav" /NOPROF 2>&1)
  status=$?
  [ "$status" = 0 ] || fail "$name, piped: status $status: $out"
  grep -Eq '^(<26> Command line too long|>>> Line too long)' <<< "$out" || fail "$name, piped: not refused: $out"
  grep -Eq "$cut_results" <<< "$out" && fail "$name, piped: the long line ran: $out"
  [ "$(grep -Ex '[0-9]+\.00' <<< "$out" | tr '\n' ' ')" = "${shown}7.00 " ] || fail "$name, piped: results: $out"

  # A batch job: the job aborts at the line, nothing after it runs.
  rm -f job.LIS
  printf '%s\nCALC 7\n' "$lines" > job.cmd
  "$kav" /NOPROF job.cmd < /dev/null > /dev/null 2>&1
  status=$?
  [ "$status" = 1 ] || fail "$name, batch job: status $status: $(cat job.LIS)"
  [ "$(tail -1 job.LIS)" = "$aborted" ] || fail "$name, batch job: listing ends $(tail -3 job.LIS)"
  grep -Eq "$cut_results|^7\.00$" job.LIS && fail "$name, batch job: ran on: $(cat job.LIS)"

  # /DO=: the run aborts.
  [ "$do_line" = - ] && continue
  out=$("$kav" /NOPROF "/DO=$do_line" < /dev/null 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "$name, /DO=: status $status: $out"
  grep -q '^<26> Command line too long' <<< "$out" || fail "$name, /DO=: not refused: $out"
  grep -Eq "$cut_results" <<< "$out" && fail "$name, /DO=: the long line ran: $out"
  [ "$(tail -1 <<< "$out")" = "$aborted" ] || fail "$name, /DO=: ends with $(tail -3 <<< "$out")"
done

# The message names the column as the user sees it (in characters) and the limit in bytes: 69
# letters of two bytes each take 146 bytes; column 45 is the one that passes byte 80.
out=$(printf 'SET A$ "%s"\n' "$(printf 'é%.0s' $(seq 69))" | "$kav" /NOPROF)
grep -qx '<26> Command line too long: text in column 45 (80 bytes at most).' <<< "$out" || fail "columns: $out"
# The comment's exemption ends at a separator inside it, not at one inside quotes.
out=$(printf 'CALC 5 ! "a;b" %s\nCALC 7\n' "$(printf 'x%.0s' $(seq 80))" | "$kav" /NOPROF)
[ "$(grep -Ex '[0-9]+\.00' <<< "$out" | tr '\n' ' ')" = '5.00 7.00 ' ] || fail "quoted separator: $out"

# DOC REPLACE counts its 80 in bytes, and says so: 80 letters of two bytes are too long.
cp "$transcripts/document_marker_line.files/docs.KS" .
printf '%s\n' "$(printf 'é%.0s' $(seq 80))" > e80.txt
out=$(printf '*READ KAV "docs"\nDOC 3 REPLACE\ne80.txt\n' | "$kav" /NOPROF 2>&1)
grep -qx '<5> Line 1 is longer than 80 bytes.' <<< "$out" || fail "DOC REPLACE: $out"

# Lines of data and text typed at a prompt: a line past its 80 columns is refused whole with a
# message that names the limit, and the prompt asks again (piped); in a batch job the job fails.
# name | lines ("@" the long line) | the line that shows the prompt asked again
values=$(seq -s ' ' 1 40)  # 110 columns: 30 values fit into 80
printf '$$SCHEMA F\n/\nD hello\n' > hello.ql
data_routes=(
  "NEWVAR values|NEWVAR\n@\n1 2 3\n\n\n|case 1(1):1 2 3"
  "TEXT into the print file|PRINT ALL \"pf.lst\"\nTEXT\n@\nok line\n//\nPRINT KEEP\n|txt:ok line"
  "CD header lines|TO\nCD hello.ql d.doc\n@\nheader ok\n//\n\nQ|hdr:header ok"
)
for r in "${data_routes[@]}"; do
  IFS='|' read -r name lines again <<< "$r"
  lines=$(printf '%b' "${lines//@/$values}")
  out=$(printf '%s\n' "$lines" | "$kav" /NOPROF 2>&1)
  grep -qx '<22> Input line too long: text in column 82 (80 bytes at most).' <<< "$out" || fail "$name: $out"
  grep -qx -- "$again" <<< "$out" || fail "$name: not asked again: $out"
  rm -f job.LIS
  printf '%s\nCALC 7\n' "$lines" > job.cmd
  "$kav" /NOPROF job.cmd < /dev/null > /dev/null 2>&1
  status=$?
  [ "$status" = 1 ] && [ "$(tail -1 job.LIS)" = "$aborted" ] || fail "$name, batch job: $status: $(cat job.LIS)"
done
out=$(printf 'NEWVAR\n%s\n1 2 3\n\n\n\nCOUNT 1\n' "$values" | "$kav" /NOPROF 2>&1)
grep -q '^case 4(4):$' <<< "$out" || fail "NEWVAR: values of the refused line kept: $out"

# A line typed in input mode, and one entered by its number in edit mode.
out=$(printf 'TED "nn.txt" NEW\n%s\n//\n5 %s\nQ\nY\n' "$(printf 'x%.0s' $(seq 100))" \
  "$(printf 'y%.0s' $(seq 70))zz" | "$kav" /NOPROF 2>&1)
grep -qx ">>> Line cut to the window's 70 columns; dropped: $(printf 'x%.0s' $(seq 30))" <<< "$out" ||
  fail "TED input mode: $out"
grep -qx ">>> Line cut to the window's 70 columns; dropped: zz" <<< "$out" || fail "TED numbered line: $out"

# A tab outside quotes is a blank on every route; inside quotes it stays.
tabs='CALC\t5+1\nCALC 2+\t3\nSET A$ "x\ty"\nSTATUS A$'  # escapes, as the tables hold lines
printf '%b\n' "$tabs" > tabs.cmd
tab_routes=(
  "piped|$tabs"
  "command file|\"tabs.cmd\""
  "macro file|RUN \"tabs.cmd\""
  "macro typed at m:|MACRO\n$tabs\n//\nEXECUTE"
)
for r in "${tab_routes[@]}"; do
  IFS='|' read -r name lines <<< "$r"
  out=$(printf '%b\n' "$lines" | "$kav" /NOPROF 2>&1)
  [ "$(grep -Ex '[0-9]+\.00' <<< "$out" | tr '\n' ' ')" = '6.00 5.00 ' ] || fail "tabs, $name: $out"
  grep -q '^<' <<< "$out" && fail "tabs, $name: a message: $out"
  grep -qx "$(printf 'A$ = x\ty')" <<< "$out" || fail "tabs, $name: the quoted tab: $out"
done
"$kav" /NOPROF tabs.cmd < /dev/null > /dev/null 2>&1 || fail "tabs, batch job: $(cat tabs.LIS)"
out=$("$kav" /NOPROF "$(printf '/DO=CALC\t5+1')" 2>&1) || fail "tabs, /DO=: $out"
grep -qx '6.00' <<< "$out" || fail "tabs, /DO=: $out"

# A UTF-8 byte-order mark at the start of a text file is no part of its first line, whichever
# reader takes the file.
bom=$'\xEF\xBB\xBF'
printf '%sCALC 11\n' "$bom" > bom.cmd
printf '%sSD CALC 12\n' "$bom" > bom.mac
printf '%s1 2 3\n4 5 6\n' "$bom" > bom.txt
mkdir prof && printf '%s$KAVPRO$\n' "$bom" > prof/profile.kav
# name | lines | what the output must hold (a whole line)
bom_routes=(
  "piped input|${bom}CALC 11|11.00"
  "command file|\"bom.cmd\"|11.00"
  "macro file|RUN \"bom.cmd\"|11.00"
  "line-macro file|DEFMAC &READ \"bom.mac\"\nSD|12.00"
  "data file read as text|*READ RAW \"bom.txt\" VARS=3 FREEFIELD\nLIST 1 END=1|   1 1     1.00"
  "RAWIN file|SET RAWIN \"bom.txt\"\nRAWIN\nSTATUS Z\$|Z\$ = 1 2 3"
  "toolbox input|TO\nTY bom.txt\nQ|1 2 3"
  "text editor|TED \"bom.txt\"\nL 1\nQ|00010 1 2 3"
)
for r in "${bom_routes[@]}"; do
  IFS='|' read -r name lines want <<< "$r"
  out=$(printf '%b\n' "$lines" | "$kav" /NOPROF 2>&1)
  grep -qxF -- "$want" <<< "$out" || fail "byte-order mark, $name: $out"
  grep -q "$bom" <<< "$out" && fail "byte-order mark, $name: the mark shown: $out"
done
"$kav" /NOPROF bom.cmd < /dev/null > /dev/null 2>&1 || fail "byte-order mark, batch job: $(cat bom.LIS)"
grep -qx '11.00' bom.LIS || fail "byte-order mark, batch job: $(cat bom.LIS)"
out=$(printf 'CALC 1\n' | "$kav" /P=prof/ 2>&1)
grep -q -e 'Not a profile' -e 'header check fails' <<< "$out" && fail "byte-order mark, profile: $out"
echo ok
