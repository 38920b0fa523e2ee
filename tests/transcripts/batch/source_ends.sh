#!/usr/bin/env bash
# The end of a command file belongs to the file, whatever started it. Each case runs in every way
# a command file is started: as a batch job, by /DO=, as a start-up file (.ksu) and by /STARTUP, by
# its name typed or piped at the prompt, by RUN and as a macro read from a file, and at a terminal.
# A run that nobody attends (a batch job, /DO=) ends with status 1 and the "No more input" line
# at the request after the end; a session goes on: the command that asked past the file's end
# fails, and the next line of the session's own input runs as a command, never as an answer.
# Every run has a time limit and is checked with its exit status and its last line.
set -uo pipefail
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
aborted='KAV aborted (batch mode) 02:01:2026 at 03:04'

# A macro loop that asks yes/no until it is answered; NEWVAR whose label is never given; TRACES
# with a density line whose FREQMIN is refused; help pages that a pager would pause between.
printf 'MACRO\nCALC 1\nSET A$= YESNO "Ready"\nIF $0<2 DO SKIP C=-2\nCALC 2\n//\nEXECUTE\n' > yn.cmd
printf 'NEWVAR\n1 2\n\n' > nv.cmd
printf '1\n2\n3\n4\n' > f4.dat
printf '*READ RAW "f4.dat" VARS=1 FREEFIELD\nTRACES 1 GVAR=1 DLINES FREQMIN=9\nCALC 9\n' > tr.cmd
printf 'SET PAGE ON\n?LIST\n?DESCRIBE\n?SUMMARY\nCALC 6*7\n' > pg.cmd
for f in yn nv tr pg; do cp $f.cmd $f.ksu; done

# Runs file f (without .cmd) started as start; the session's own input after it is the line
# "CALC 5*5" (a session's command after the file). status := the exit status; the output in out.txt
# (a batch job's listing in f.LIS).
run_start() {
  local start=$1 f=$2 file=out.txt
  rm -f ./*.LIS ./*.kpf C_KAV_OUT.TXT out.txt
  case $start in
    job) timeout 20 "$kav" /NOPROF "$f.cmd" < /dev/null > out.txt 2>&1 ;;
    do) timeout 20 "$kav" /NOPROF "/DO=\"$f.cmd\"" < /dev/null > out.txt 2>&1 ;;
    ksu) printf 'CALC 5*5\n' | timeout 20 "$kav" /NOPROF "$f.ksu" > out.txt 2>&1 ;;
    startup) printf 'CALC 5*5\n' | timeout 20 "$kav" /NOPROF /STARTUP "$f.cmd" > out.txt 2>&1 ;;
    piped) printf '"%s.cmd"\nCALC 5*5\n' "$f" | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
    run) printf 'RUN "%s.cmd"\nCALC 5*5\n' "$f" | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
    macro) printf 'MACRO "%s.cmd"\nEXECUTE\nCALC 5*5\n' "$f" | timeout 20 "$kav" /NOPROF > out.txt 2>&1 ;;
  esac
  status=$?
  [ "$start" = job ] && file=$f.LIS
  [ "$status" = 124 ] && fail "$f ($start): still running after 20 s: $(tail -c 300 "$file")"
  local size
  size=$(stat -c %s "$file" 2> /dev/null || echo 0)
  [ "$size" -lt 20000 ] || fail "$f ($start): $size bytes written"
  [ ! -e C_KAV_OUT.TXT ] || [ "$(stat -c %s C_KAV_OUT.TXT)" -lt 20000 ] || fail "$f ($start): session output grows"
  cp "$file" result.txt
  last=$(grep -v '^ *$' result.txt | tail -1)
}

ready_run='>>> No more input for the prompt "Ready (Y/N)": the run ends.'
label_run='>>> No more input for the prompt "Label   Descriptor                                    .": the run ends.'
cancel_command='>>> No more input for the prompt "Do you really want to cancel (Y/N)": the command ends.'
# The yes/no loop defined by the file's lines asks the session's own input when it runs from RUN
# or a macro file (the file only defines it): the pipe's end then ends the run.
ready_pipe='>>> No more input for the prompt "Ready": the run ends.'
# case | start | status | a line the output holds | its last line | a line it must not hold
cases=(
  "yn|job|1|$ready_run|$aborted|"
  "yn|do|1|$ready_run|$aborted|"
  "yn|ksu|0|Macro aborted.|25.00|"
  "yn|startup|0|Macro aborted.|25.00|"
  "yn|piped|0|Macro aborted.|25.00|"
  "yn|run|1|Ready (Y/N) CALC 5*5|$ready_pipe|"
  "yn|macro|1|Ready (Y/N) CALC 5*5|$ready_pipe|"
  "nv|job|1|$label_run|$aborted|"
  "nv|do|1|$label_run|$aborted|"
  "nv|ksu|0|$cancel_command|25.00|Variable 1 stored"
  "nv|startup|0|$cancel_command|25.00|Variable 1 stored"
  "nv|piped|0|$cancel_command|25.00|Variable 1 stored"
  "nv|run|0|$cancel_command|25.00|Variable 1 stored"
  "nv|macro|0|$cancel_command|25.00|Variable 1 stored"
  "tr|job|1|<5> FREQMIN 9 not in range 1 to 1|$aborted|9.00"
  "tr|do|1|<5> FREQMIN 9 not in range 1 to 1|$aborted|9.00"
  "tr|ksu|0|<5> FREQMIN 9 not in range 1 to 1|25.00|Median"
  "tr|startup|0|<5> FREQMIN 9 not in range 1 to 1|25.00|Median"
  "tr|piped|0|<5> FREQMIN 9 not in range 1 to 1|25.00|Median"
  "tr|run|0|Macro aborted.|25.00|9.00"
  "tr|macro|0|Macro aborted.|25.00|9.00"
  "pg|job|0|42.00|KAV terminated 02:01:2026 at 03:04|Press <return> to continue:"
  "pg|do|0|42.00|KAV terminated 02:01:2026 at 03:04|Press <return> to continue:"
  "pg|ksu|0|42.00|25.00|Press <return> to continue:"
  "pg|startup|0|42.00|25.00|Press <return> to continue:"
  "pg|piped|0|42.00|25.00|Press <return> to continue:"
  "pg|run|0|42.00|25.00|Press <return> to continue:"
  "pg|macro|0|42.00|25.00|Press <return> to continue:"
)
for c in "${cases[@]}"; do
  IFS='|' read -r f start want holds lastline lacks <<< "$c"
  run_start "$start" "$f"
  [ "$status" = "$want" ] || fail "$f ($start): status $status, not $want: $(tail -6 result.txt)"
  grep -qxF -- "$holds" result.txt || fail "$f ($start): no \"$holds\": $(tail -8 result.txt)"
  [ "$last" = "$lastline" ] || fail "$f ($start): last line \"$last\", not \"$lastline\""
  [ -n "$lacks" ] && grep -qF -- "$lacks" result.txt && fail "$f ($start): \"$lacks\": $(tail -8 result.txt)"
done
# No question is asked again past the end: the cancel question once, the label once (in an
# unattended run its second request is the one that ends the run); TRACES says its refusal once
# (not once a group), and its plot is not drawn.
for start in do piped run; do
  run_start "$start" nv
  labels=1
  [ "$start" = do ] && labels=2
  [ "$(grep -c '^Label   Descriptor' result.txt)" = "$labels" ] ||
    fail "nv ($start): the label asked again: $(tail -8 result.txt)"
  [ "$(grep -c '^Do you really want to cancel' result.txt)" = 1 ] || fail "nv ($start): asked again"
  run_start "$start" tr
  [ "$(grep -c 'not in range' result.txt)" = 1 ] || fail "tr ($start): $(grep -c 'not in range' result.txt) refusals"
done

# Piped straight at the prompt: TRACES fails once; the help pages do not pause.
printf '*READ RAW "f4.dat" VARS=1 FREEFIELD\nTRACES 1 GVAR=1 DLINES FREQMIN=9\nCALC 9\n' |
  timeout 20 "$kav" /NOPROF > out.txt 2>&1
[ "$(grep -c 'not in range' out.txt)" -le 2 ] || fail "TRACES piped: asked again: $(tail -8 out.txt)"
grep -q 'Median' out.txt && fail "TRACES piped: a plot was drawn: $(tail -8 out.txt)"
printf 'SET PAGE ON\n?LIST\n?DESCRIBE\n?SUMMARY\nCALC 6*7\n' | timeout 20 "$kav" /NOPROF > out.txt 2>&1
grep -q 'Press <return>' out.txt && fail "help piped: a pause: $(grep -c 'Press <return>' out.txt)"
grep -qx '42.00' out.txt || fail "help piped: CALC 6*7 did not run: $(tail -4 out.txt)"

# The session's closing line after the end of a /DO= run's input: a prompt that comes after it
# (a line macro named STOP runs NEWVAR in place of STOP KAV) can never be answered: the run ends.
timeout 20 "$kav" /NOPROF '/DO=DEFMAC STOP "NEWVAR"' < /dev/null > out.txt 2>&1
status=$?
[ "$status" = 1 ] || fail "prompt after the closing line: status $status: $(tail -4 out.txt)"
grep -qxF '>>> No more input for the prompt "case 1(1):": the run ends.' out.txt ||
  fail "prompt after the closing line: $(tail -4 out.txt)"
[ "$(grep -v '^ *$' out.txt | tail -1)" = "$aborted" ] || fail "prompt after the closing line: $(tail -2 out.txt)"

# At a terminal: the command file's end fails its command, and the next typed line is a command.
command -v script > /dev/null || { echo "ok (no script)"; exit 0; }
for f in yn nv tr pg; do
  start_terminal "$f at a terminal"
  printf '"%s.cmd"\r' "$f" >&3
  wait_for tty.txt 'End of command file' "$f at a terminal"
  wait_prompt tty.txt "$f at a terminal: the prompt after the file"
  printf 'CALC 5*5\r' >&3
  wait_for tty.txt '^25.00' "$f at a terminal: the next command"
  wait_prompt tty.txt "$f at a terminal: the prompt after"
  printf 'QUIT\r' >&3
  wait_prompt tty.txt "$f at a terminal: QUIT" 'Save output file? (Y/N) '
  printf 'N\r' >&3
  end_terminal "$f at a terminal: QUIT"
  [ "$status" = 0 ] || fail "$f at a terminal: status $status: $(tail -5 lines.txt)"
  [ "$(grep -c 'Ready (Y/N)' lines.txt)" -le 1 ] || fail "$f at a terminal: asked again"
  [ "$(grep -c 'Label   Descriptor' lines.txt)" -le 1 ] || fail "$f at a terminal: the label asked again"
  [ "$(grep -c 'not in range' lines.txt)" -le 1 ] || fail "$f at a terminal: refused again"
  last=$(grep -v '^ *$' lines.txt | tail -1)
  # (the session ends where the person ends it: QUIT's last question answered)
  [ "$last" = 'Save output file? (Y/N) N' ] || fail "$f at a terminal: last line \"$last\""
  grep -qF 'Macro aborted.' lines.txt || [ "$f" != yn ] || fail "$f at a terminal: $(tail -12 lines.txt | cat -A)"
done
# A terminal is a person's: there the help pages pause (Q ends the display), and the answer is
# no command.
start_terminal "help pages at a terminal"
printf 'SET PAGE ON\r?LIST\r' >&3
wait_prompt tty.txt "help pages at a terminal" 'Press <return> to continue:'
printf 'Q\r' >&3
wait_prompt tty.txt "help pages at a terminal"
printf 'CALC 5*5\r' >&3
wait_for tty.txt '^25.00' "help pages at a terminal: the next command"
wait_prompt tty.txt "help pages at a terminal: the prompt after"
printf 'QUIT\r' >&3
wait_prompt tty.txt "help pages at a terminal: QUIT" 'Save output file? (Y/N) '
printf 'N\r' >&3
end_terminal "help pages at a terminal: QUIT"
grep -q 'Press <return> to continue:Q' lines.txt || fail "help pages at a terminal: $(grep Press lines.txt)"
echo ok
