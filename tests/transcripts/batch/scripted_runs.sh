#!/usr/bin/env bash
# Scripted runs say truly how they went. /BATCH reads its commands from standard input and its end
# is a QUIT without options; a batch listing always ends with a line that says how the job ended
# (also after /D and after a signal); a command file that cannot be started, a HELP option out of
# range and a command line with text past column 80 are failed commands; a file argument that does
# not exist stops start-up by its name. A plot that cannot be drawn does not fail its command.
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

moment='02:01:2026 at 03:04'
aborted="KAV aborted (batch mode) $moment"
terminated="KAV terminated $moment"
long_calc="CALC 1$(printf '+1%.0s' $(seq 50))"  # 106 columns: 51.00 in full, 38.00 when cut at 80

printf '1 2 3\n4 5 6\n' > six.txt
printf '*READ RAW "six.txt" VARS=3 FREEFIELD\nSUMMARY 7 /D\n' > display_off.cmd
printf 'CALC 1\nQUIT /D\n' > quit_display_off.cmd
printf 'CALC 1\n"nosuch.cmd"\nCALC 2\n' > missing_file.txt
printf 'CALC 5\n' > inner.cmd
printf 'CALC 1\n"inner.cmd"\nCALC 2\n' > nested.cmd
printf 'CALC 7\n%s\nCALC 8\n' "$long_calc" > long_line.cmd
printf 'HELP "sections" P=11\nCALC 2\n' > help_range.cmd
printf 'CALC 2+3\n' > sum.txt
printf 'CALC 2+3\n! then DO touch pwned\n' > comment_do.txt
printf 'PRINT ALL "pf.lst"\nCALC 1\n! then DELETE it\n' > comment_delete.txt
printf "'A1' 5\n'A2' 5\n'A3' 5\n'A4' 5\n'A5' 5\n'A6' 5\n" > flat.txt
printf '*READ RAW "flat.txt" VARS=1\nSMOOTH 1 "3R"\nCALC $0\n' > smooth_flat.cmd

# name | expected status | standard input | where the run ends: the listing file, or "-" for
# standard output | the end of that output (lines joined by "\n", empty lines at the very end
# not counted) | arguments, one a line
cases=(
  "/BATCH on standard input|0|sum.txt|-|5.00\n \n \n\n$terminated|/NOPROF
/BATCH"
  "/BATCH ending in a comment naming DO|0|comment_do.txt|-|! then DO touch pwned\n \n \n\n$terminated|/NOPROF
/BATCH"
  "/BATCH ending in a comment naming DELETE|0|comment_delete.txt|-|Print file kept as file pf.lst\n$terminated|/NOPROF
/BATCH"
  "failing command with /D|1|/dev/null|display_off.LIS|<23> variable 7 does not exist.\n$aborted|/NOPROF
display_off.cmd"
  "QUIT /D|0|/dev/null|quit_display_off.LIS|! ++++++++++  End of KAV +++++++++$moment\n$terminated|/NOPROF
quit_display_off.cmd"
  "command file that does not exist, /DO=|1|/dev/null|-|<37> Command file nosuch.txt does not exist.\n\"nosuch.txt\"\n$aborted|/NOPROF
/DO=\"nosuch.txt\""
  "command file that does not exist, /BATCH line|1|missing_file.txt|-|<37> Command file nosuch.cmd does not exist.\n\"nosuch.cmd\"\n$aborted|/NOPROF
/BATCH"
  "command file within the batch command file|1|/dev/null|nested.LIS|<27> Command file within command file not allowed.\n$aborted|/NOPROF
nested.cmd"
  "HELP path number 11|1|/dev/null|-|<5> PathNumber= 11 not in range 1 to 10\nHELP \"sections\" P=11\n$aborted|/NOPROF
/DO=HELP \"sections\" P=11"
  "HELP path number 0|1|/dev/null|-|<5> PathNumber= 0 not in range 1 to 10\nHELP \"sections\" P=0\n$aborted|/NOPROF
/DO=HELP \"sections\" P=0"
  "HELP path number in a batch job|1|/dev/null|help_range.LIS|<5> PathNumber= 11 not in range 1 to 10\n$aborted|/NOPROF
help_range.cmd"
  "file argument that does not exist|1|/dev/null|-|<37> Does not exist:typo.cmd\nCommand file error. KAV not started.\n$terminated|/NOPROF
typo.cmd"
  "/BATCH and a file argument that does not exist|1|/dev/null|-|<37> Does not exist:typo.cmd\nCommand file error. KAV not started.\n$terminated|/NOPROF
/BATCH
typo.cmd"
  "/DO= line of 106 columns|1|/dev/null|-|<26> Command line too long: text in column 81 (80 bytes at most).\n${long_calc:0:80}\n$aborted|/NOPROF
/DO=$long_calc"
  "SMOOTH whose plot cannot be drawn|0|/dev/null|smooth_flat.LIS|>>> Plot not drawn: X or Y has no variance.\n>>> V#   2 is constant: 5.00\nS_V00001 copied into var#   2\n \n \n2.00\n \n \n \n \n \n! ++++++++++  End of KAV +++++++++$moment\n$terminated|/NOPROF
smooth_flat.cmd"
  "batch line of 106 columns|1|/dev/null|long_line.LIS|7.00\n \n \n<26> Command line too long: text in column 81 (80 bytes at most).\n$aborted|/NOPROF
long_line.cmd"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name expected input where ending _ <<< "$c"
  mapfile -t arguments <<< "${c#*|*|*|*|*|}"
  rm -f pwned ./*.LIS
  "$kav" "${arguments[@]}" < "$input" > out.txt 2> err.txt
  status=$?
  [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected: $(cat out.txt err.txt)"
  [ "$where" = - ] && where=out.txt
  want=$(printf '%b' "$ending")
  # The output's last lines, empty lines at its very end left out.
  got=$(awk '{ line[NR] = $0 } END { n = NR; while (n > 0 && line[n] == "") n--; for (k = 1; k <= n; k++) print line[k] }' \
    "$where" | tail -n "$(printf '%s\n' "$want" | wc -l)")
  [ "$got" = "$want" ] || fail "$name: the run ends with
$got
expected
$want"
  [ -s err.txt ] && fail "$name: standard error: $(cat err.txt)"
done

# Nothing of the last line is read again as QUIT's options: no "<4>", no shell command, and the
# print file is kept.
out=$("$kav" /NOPROF /BATCH < sum.txt)
grep -q '^<' <<< "$out" && fail "/BATCH: a message: $out"
"$kav" /NOPROF /BATCH < comment_do.txt > /dev/null
[ -e pwned ] && fail "/BATCH: the comment's DO ran"
"$kav" /NOPROF /BATCH < comment_delete.txt > /dev/null
[ "$(tail -1 pf.lst)" = "! ++++++++++  End of KAV +++++++++$moment" ] || fail "print file: $(tail -3 pf.lst)"

# The job stops at the failing line: nothing of it and nothing after it runs.
out=$("$kav" /NOPROF /BATCH < missing_file.txt)
grep -qx '2.00' <<< "$out" && fail "missing command file: the run went on: $out"
"$kav" /NOPROF nested.cmd < /dev/null > /dev/null
grep -q -e '^5.00$' -e '^2.00$' nested.LIS && fail "nested command file: $(cat nested.LIS)"
"$kav" /NOPROF long_line.cmd < /dev/null > /dev/null
grep -q -e '^38.00$' -e '^8.00$' long_line.LIS && fail "long line ran: $(cat long_line.LIS)"
"$kav" /NOPROF typo.cmd < /dev/null > out.txt
grep -q ZEDEV out.txt && fail "typo.cmd: $(cat out.txt)"

# A command file run by name in a session goes on past its failing line; at a terminal or piped,
# the session goes on after a refused line. An option past column 80 never runs cut off.
printf 'CALC 1\n"nosuch.cmd"\nCALC 3\n' > by_name.cmd
out=$(printf '"by_name.cmd"\nCALC 4\n' | "$kav" /NOPROF)
grep -qx '<27> Command file within command file not allowed.' <<< "$out" || fail "by name: $out"
grep -qx '3.00' <<< "$out" || fail "by name: the command file stopped: $out"
out=$(printf '%s\nCALC 7\n%-85s/D\nQUIT\n' "$long_calc" 'CALC 9' | "$kav" /NOPROF)
[ "$(grep -c '^<26> Command line too long: text in column 8[16] (80 bytes at most)\.$' <<< "$out")" = 2 ] ||
  fail "piped long lines: $out"
grep -q -e '^38.00$' -e '^9.00$' <<< "$out" && fail "piped long line ran: $out"
grep -qx '7.00' <<< "$out" || fail "piped: the session did not go on: $out"

# Lines of 80 columns, and blanks or a comment past column 80, run as before.
eighty="CALC 1$(printf '+1%.0s' $(seq 37))"
printf '%s\n%-90s\n%-85s! a comment past column 80\n' "$eighty" 'CALC 2' 'CALC 3' > fits.cmd
"$kav" /NOPROF fits.cmd < /dev/null > /dev/null || fail "80 columns: $(cat fits.LIS)"
[ "$(grep -x -e '38.00' -e '2.00' -e '3.00' fits.LIS | tr '\n' ' ')" = '38.00 2.00 3.00 ' ] ||
  fail "80 columns: $(cat fits.LIS)"
out=$("$kav" /NOPROF "/DO=$eighty")
grep -qx '38.00' <<< "$out" || fail "/DO= of 80 columns: $out"

# A batch job ended by a signal: the listing's last line says so, the exit status stays that of
# the signal (1 for SIGINT, which ends a batch run).
set -m  # the job takes SIGINT as a program started from a terminal does
printf 'CALC 1\nEXECUTE FOREVER "CALC 1"\n' > forever.cmd
for signal in INT TERM HUP; do
  rm -f forever.LIS
  "$kav" /NOPROF forever.cmd < /dev/null > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    grep -q '^1.00$' forever.LIS 2> /dev/null && break
    sleep 0.05
  done
  kill -s "$signal" "$pid"
  { wait_ended "$pid" "SIG$signal" forever.LIS; } 2> /dev/null
  status=$?
  case $signal in INT) want=1 ;; TERM) want=143 ;; HUP) want=129 ;; esac
  [ "$status" = "$want" ] || fail "SIG$signal: status $status, expected $want"
  [ "$(tail -1 forever.LIS)" = "KAV interrupted by SIG$signal (batch mode) $moment" ] ||
    fail "SIG$signal: listing ends with $(tail -2 forever.LIS)"
  [ "$(grep -c 'KAV interrupted' forever.LIS)" = 1 ] || fail "SIG$signal: $(tail -3 forever.LIS)"
done
echo ok
