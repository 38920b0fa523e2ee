#!/usr/bin/env bash
# Printing through the print-command template (SPR= entries of the profile), the prologue and
# epilogue, LAST QUICKPRINT, QUIT's print-file step and the print commands in a batch run. A
# stand-in print program records its argument vector; a stand-in lp on PATH stands for the system's
# print spooler. Sessions read their commands from a pipe (not batch mode), so PRINT is accepted.
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 14:05:09" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }
date='02:01:2026 at 14:05'

# The stand-in print program: its argument count and arguments one a line in printer.log, a copy
# of the file it was given (its last argument) in printed.txt; it fails while the file "fail" exists.
cat > printer.sh << EOF
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do echo "\$a"; done; } > "$work/printer.log"
for a in "\$@"; do last=\$a; done
cp -- "\$last" "$work/printed.txt"
[ ! -e "$work/fail" ]
EOF
mkdir bin
cat > bin/lp << EOF
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do echo "\$a"; done; } > "$work/lp.log"
[ ! -e "$work/fail" ]
EOF
chmod +x printer.sh bin/lp
export PATH="$work/bin:$PATH"

# Prologue of printer PRO: a "$$D" line, a "$$S" line, a CRLF line and a line of 10,000 characters.
{
  printf '$$D hello\n$$S touch ran\nLine 1\r\n'
  head -c 10000 /dev/zero | tr '\0' 'x'
  printf '\n'
} > prologue.txt
mkdir prof
cat > prof/profile.kav << 'EOF'
$KAVPRO$
SPR=DEFAULT  ./printer.sh -x &F&
SPR=KEEP     ./printer.sh "two words" &K&
SPR=NOPR     &N&
SPR=NOTE     &N&Left &F& in the tray
SPR=TAG      &F& ./printer.sh
SPR=NOTAG    ./printer.sh
SPR=ONLYTAG  &K&
SPR=MISSING  ./no-such-program &F&
SPR=SPOOL    &P&LJ4
SPR=BLANK
SPR=CMD      &E&STATUS PRINTER
SPR=PRO      &N&
PFP=KEEP     @missing
PFP=PRO      @prologue.txt
PFE=         XThe end
EOF
session() { "$kav" /P=prof/ 2>&1; }
# The lines after "KAV> <command>" up to the next prompt.
answer_of() { awk -v c="KAV> $1" '$0 == c { on = 1; next } /^KAV> / { on = 0 } on' <<< "$2"; }

# DEFAULT "&F&": the file name is the program's one argument for it, whatever it holds; the file
# is gone afterwards and holds the epilogue as its last line.
name='a b`touch x`;y'
out=$(printf 'PRINT ALL "%s"\nTEXT "hi"\nPRINT SEND;>after\n' "$name" | session)
[ "$(cat printer.log)" = "$(printf '2\n-x\n%s.kpf' "$name")" ] || fail "&F& arguments: $(cat printer.log)"
[ -e x ] && fail "the name reached a shell"
[ -e "$name.kpf" ] && fail "&F&: file left"
grep -qx ' hi' printed.txt || fail "printed file: $(cat printed.txt)"
[ "$(tail -1 printed.txt)" = "The end" ] || fail "epilogue: $(cat printed.txt)"
grep -qx 'File sent to printer' <<< "$out" || fail "&F& message: $out"
grep -qx 'after' <<< "$out" || fail "&F& status: $out"

# A program that exits with status 1: the file stays, Z$ = "<print error>", status 1 (the rest of
# the split line is dropped).
touch fail
out=$(printf 'PRINT ALL "t2"\nPRINT SEND;>after\n$echo '"'"'Z=$Z$'"'"'\n\n' | session)
rm fail
[ -f t2.kpf ] || fail "failed print: file gone"
grep -qx 'File t2.kpf not printed.' <<< "$out" || fail "failed print message: $out"
grep -qx 'after' <<< "$out" && fail "failed print: status 0"
grep -qx 'Z=<print error>' <<< "$out" || fail "failed print Z\$: $out"

# "&K&": printed and kept; the printer KEEP's prologue "@missing" writes nothing.
out=$(printf 'SET PRINTER "KEEP"\nPRINT ALL "t3"\nPRINT SEND\n$echo '"'"'Z=$Z$'"'"'\n\n' | session)
[ "$(cat printer.log)" = $'2\ntwo words\nt3.kpf' ] || fail "&K& arguments: $(cat printer.log)"
grep -qx 'File t3.kpf printed and kept.' <<< "$out" || fail "&K& message: $out"
grep -qx 'Z=t3.kpf' <<< "$out" || fail "&K& Z\$: $out"
[ "$(head -2 t3.kpf)" = $'  \n KK   KK    AAAA    VV    VV' ] || fail "@missing wrote: $(head -3 t3.kpf)"
rm printer.log

# "&N&" alone and with a text, tags missing or in column 1, a program that is not there.
check() { # printer, expected line, expected status line ("after" or nothing)
  local out
  out=$(printf 'SET PRINTER "%s"\nPRINT ALL "t4"\nPRINT SEND;>after\n' "$1" | session)
  answer_of 'PRINT SEND;>after' "$out" > answer.txt
  grep -qxF -- "$2" answer.txt || fail "$1: $(cat answer.txt)"
  if [ -n "$3" ]; then grep -qx after answer.txt || fail "$1: status 1: $(cat answer.txt)"; fi
  if [ -z "$3" ]; then grep -qx after answer.txt && fail "$1: status 0: $(cat answer.txt)"; fi
  [ -f t4.kpf ] || fail "$1: file gone"
  rm t4.kpf
}
check NOPR 'File t4.kpf not printed (no printer).' after
check NOTE 'Left t4.kpf in the tray' after
check TAG '<998> (SPR tag error) Please contact KAV Administrator' ''
check NOTAG '<998> (SPR tag error) Please contact KAV Administrator' ''
check ONLYTAG '<998> (SPR tag error) Please contact KAV Administrator' ''
check MISSING '<210> System interface error.' ''
check MISSING 'File t4.kpf not printed.' ''
[ -e printer.log ] && fail "a template without its tag ran the program"

# The spooler: "&P&" with its device code, a blank template with the printer name's first four
# characters; the file stays. A failing spooler leaves it too and gives status 1.
check SPOOL 'File sent to printer.' after
[ "$(cat lp.log)" = $'4\n-d\nLJ4\n--\nt4.kpf' ] || fail "&P& arguments: $(cat lp.log)"
check BLANK 'File sent to printer.' after
[ "$(cat lp.log)" = $'4\n-d\nBLAN\n--\nt4.kpf' ] || fail "blank template arguments: $(cat lp.log)"
touch fail
check SPOOL 'File t4.kpf not printed.' ''
rm fail

# "&E&" runs its command next.
out=$(printf 'SET PRINTER "CMD"\nPRINT ALL "t5"\nPRINT SEND\n' | session)
grep -q '^Current printer is CMD' <<< "$out" || fail "&E&: $out"

# A prologue file: "$$D" is shown and not written, "$$S" asks first (the file is no file of the
# installation) and does not run after No; a CR is dropped, a long line cut at 80 columns.
out=$(printf 'SET PRINTER "PRO"\nPRINT ALL "t6"\nN\nPRINT KEEP\n\n' | session)
grep -qx ' hello' <<< "$out" || fail "\$\$D not shown: $out"
grep -q 'Run touch ran' <<< "$out" || fail "\$\$S not asked: $out"
[ -e ran ] && fail "\$\$S ran after No"
[ "$(head -2 t6.kpf)" = "Line 1"$'\n'"$(head -c 80 /dev/zero | tr '\0' x)" ] || fail "prologue lines: $(head -3 t6.kpf)"
grep -q hello t6.kpf && fail "\$\$D line written"
out=$(printf 'SET PRINTER "PRO"\nPRINT ALL "t7"\nY\n' | session)
[ -e ran ] || fail "\$\$S did not run after Yes"

# LAST QUICKPRINT prints the image (with the prologue) through the template.
printf "'A1' 1 2\n'A2' 2 3\n'A3' 3 4\n" > d.txt
# What LAST reports goes to the window, never into the image: P afterwards copies it whole.
out=$(printf '*READ RAW "d.txt" VARS=1\nPRINT REQUEST "t8"\nBOXPLOT 1 SHORT\nLAST QUICKPRINT\nP\nPRINT KEEP\n\n' | session)
grep -qx 'File sent to printer' <<< "$out" || fail "QUICKPRINT: $out"
grep -q '^ Boxplot :V00001(1)$' printed.txt || fail "QUICKPRINT image: $(cat printed.txt)"
[ "$(tail -1 printed.txt)" = "The end" ] || fail "QUICKPRINT epilogue: $(cat printed.txt)"
# After the banner line the file begins with the echo of PRINT REQUEST, then the image.
[ "$(sed -n '/Print file started/,$p' t8.kpf | sed '1,2d;$d')" = "$(sed '$d' printed.txt)" ] ||
  fail "image after QUICKPRINT: $(cat t8.kpf)"

# QUIT KEEP with a name: the end line with the date, then the epilogue, kept under the name.
out=$(printf 'PRINT ALL "q1"\nQUIT KEEP "final.lst"\nN\n' | session)
[ ! -e q1.kpf ] && [ -f final.lst ] || fail "QUIT KEEP name: $(ls)"
[ "$(tail -2 final.lst)" = "! ++++++++++  End of KAV +++++++++$date"$'\nThe end' ] || fail "QUIT KEEP: $(tail -5 final.lst)"
grep -qx 'Print file kept as file final.lst' <<< "$out" || fail "QUIT KEEP message: $out"

# QUIT PRINT prints the file; the answer D to the question deletes it.
out=$(printf 'PRINT ALL "q2"\nQUIT PRINT\nN\n' | session)
[ "$(cat printer.log)" = $'2\n-x\nq2.kpf' ] || fail "QUIT PRINT: $(cat printer.log)"
[ -e q2.kpf ] && fail "QUIT PRINT: file left"
grep -qx '! ++++++++++  End of KAV +++++++++'"$date" printed.txt || fail "QUIT PRINT end line: $(cat printed.txt)"
grep -qx 'File sent to printer' <<< "$out" || fail "QUIT PRINT message: $out"
out=$(printf 'PRINT ALL "q3"\nQUIT\nD\nN\n' | session)
[ -e q3.kpf ] && fail "QUIT D: file left"
grep -qx 'Print file deleted.' <<< "$out" || fail "QUIT D message: $out"

# A failing print keeps the file, says so, and QUIT goes on to its end: the next line is the
# answer to the session-output question, and nothing after it is read. So does the question's
# default answer (print) when the print fails.
touch fail
out=$(printf 'PRINT ALL "q4"\nQUIT PRINT\nN\n>not read\n' | session)
[ -f q4.kpf ] || fail "QUIT PRINT failed: file gone"
grep -qx 'File q4.kpf not printed.' <<< "$out" || fail "QUIT PRINT failed: not said: $out"
grep -qx 'Print file terminated. Its name is q4.kpf' <<< "$out" || fail "QUIT PRINT failed: kept not said: $out"
grep -q '^KAV terminated' <<< "$out" || fail "QUIT PRINT failed: QUIT given up: $out"
grep -q 'not read' <<< "$out" && fail "QUIT PRINT failed: session went on: $out"
grep -q '! ++++++++++  End of KAV' q4.kpf || fail "QUIT PRINT failed: end line: $(tail -3 q4.kpf)"
out=$(printf 'PRINT ALL "q6"\nQUIT\n\nN\n>not read\n' | session)
rm fail
[ -f q6.kpf ] || fail "QUIT default print failed: file gone"
grep -qx 'Print file terminated. Its name is q6.kpf' <<< "$out" || fail "QUIT default print failed: $out"
grep -q '^KAV terminated' <<< "$out" || fail "QUIT default print failed: QUIT given up: $out"
grep -q 'not read' <<< "$out" && fail "QUIT default print failed: session went on: $out"

# An HTML print file is kept (the question is not asked).
out=$(printf 'PRINT ALL "q5" HTML\nQUIT\n\nN\n' | session)
grep -q 'Printfile P\[rint\]' <<< "$out" && fail "HTML print file: asked"
[ -f q5.kpf ] || fail "HTML print file not kept"

# In a batch run the print commands are refused (the run ends there); QUIT KEEP ends the listing
# with the end line and the date before the closing line.
printf 'PRINT ALL\nSTATUS\n' > jobs.cmd
"$kav" /P=prof/ jobs.cmd < /dev/null > /dev/null && fail "aborted batch PRINT exited with status 0"
grep -qx '<error> Command not accepted in batch command file.' jobs.LIS || fail "batch PRINT: $(cat jobs.LIS)"
grep -q 'KAV aborted (batch mode)' jobs.LIS || fail "batch PRINT not an error: $(cat jobs.LIS)"
ls K*.kpf 2> /dev/null && fail "batch PRINT opened a file"
for c in P LAST TEXT; do
  printf '%s\n' "$c" > one.cmd
  "$kav" /P=prof/ one.cmd < /dev/null > /dev/null && fail "aborted batch $c exited with status 0"
  grep -qx '<error> Command not accepted in batch command file.' one.LIS || fail "batch $c: $(cat one.LIS)"
  rm one.LIS
done
printf 'QUIT KEEP\n' > keep.cmd
"$kav" /P=prof/ keep.cmd < /dev/null > /dev/null
[ "$(tail -2 keep.LIS)" = "! ++++++++++  End of KAV +++++++++$date"$'\n'"KAV terminated $date" ] ||
  fail "batch QUIT KEEP: $(cat keep.LIS)"
echo ok
